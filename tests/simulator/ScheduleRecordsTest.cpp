// The patrol-read and consistency-check properties records: one record per
// controller in the form its CtrlInfo announces (adapterOperations3 bit 5),
// whatever length a read asks for; a write in the other form is refused.
#include "SimFixture.h"

namespace {

using namespace simtest;
using drovex::loadLE;

class ScheduleRecordsTest : public SimFixture {
protected:
    int write(std::uint32_t opcode, std::uint8_t form, std::vector<std::uint8_t>& record)
    {
        RawCommand cmd = RawCommand::dcmd(kBkId, opcode, 1, record.data(),
                                          static_cast<std::uint32_t>(record.size()), {form});
        return run(kMain, cmd);
    }
    std::vector<std::uint8_t> read(std::uint32_t opcode, std::uint32_t length)
    {
        Answer a = readDcmd(kMain, kBkId, opcode, length);
        EXPECT_EQ(0, a.status);
        return a.bytes;
    }
    void announceStandardRecords()
    {
        control("override 0 record=ctrlInfo offset=0x7E8 bit=5 value=0 event=none");
    }
};

struct Form {
    std::uint32_t setOpcode, getOpcode;
    std::size_t standardSize;
    std::size_t standardStart; // start time of the standard record; the interval follows
};

const Form FORMS[] = {{0x01070300, 0x01070200, 208, 196}, {0x01140300, 0x01140200, 168, 152}};

TEST_F(ScheduleRecordsTest, ExtendedControllerKeepsTheExtendedRecordAndRefusesTheStandardOne)
{
    for (const Form& f : FORMS) {
        std::vector<std::uint8_t> standard(f.standardSize, 0x11);
        EXPECT_EQ(3, write(f.setOpcode, 0, standard)) << std::hex << f.setOpcode;
        std::vector<std::uint8_t> shortStandard(120, 0x11);
        EXPECT_EQ(3, write(f.setOpcode, 0, shortStandard));

        std::vector<std::uint8_t> ext(120, 0);
        for (std::size_t i = 0; i < ext.size(); ++i) {
            ext[i] = static_cast<std::uint8_t>(i);
        }
        ASSERT_EQ(0, write(f.setOpcode, 1, ext));
        const std::vector<std::uint8_t> full = read(f.getOpcode, static_cast<std::uint32_t>(f.standardSize));
        EXPECT_EQ(std::vector<std::uint8_t>(full.begin(), full.begin() + 120), ext);
        // Start time and interval of the extended record (104, 108) also at the standard places.
        EXPECT_EQ(loadLE(full.data() + f.standardStart, 4), loadLE(ext.data() + 104, 4));
        EXPECT_EQ(loadLE(full.data() + f.standardStart + 4, 4), loadLE(ext.data() + 108, 4));
        EXPECT_EQ(read(f.getOpcode, 120), ext);
    }
}

TEST_F(ScheduleRecordsTest, StandardControllerKeepsTheStandardRecordAndRefusesTheExtendedOne)
{
    announceStandardRecords();
    for (const Form& f : FORMS) {
        std::vector<std::uint8_t> ext(120, 0x22);
        EXPECT_EQ(3, write(f.setOpcode, 1, ext)) << std::hex << f.setOpcode;
        std::vector<std::uint8_t> standard(f.standardSize, 0);
        for (std::size_t i = 0; i < standard.size(); ++i) {
            standard[i] = static_cast<std::uint8_t>(i * 3);
        }
        ASSERT_EQ(0, write(f.setOpcode, 0, standard));
        EXPECT_EQ(read(f.getOpcode, static_cast<std::uint32_t>(f.standardSize)), standard);
    }
}

} // namespace
