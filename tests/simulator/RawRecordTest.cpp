// Raw records: records the simulator does not model, given whole in the
// hardware file per controller or per device and answered as given.
#include "SimFixture.h"

#include "simulator/core/HardwareLoader.h"

#include <functional>

namespace simtest {
namespace {

// Loads a hardware file with raw records for two controllers and one drive, then checks which
// record answers a command and with what bytes. Keys are an opcode or an older command's type and
// number, and the tests read through both forms. A drive's own record comes before the
// controller's record of the same opcode, and short records are filled up with zeros. The last
// test checks that malformed records are refused at loading.
class RawRecordTest : public SimFixture {
protected:
    void SetUp() override
    {
        // Runs first, so that the hardware loaded below is what the tests see.
        SimFixture::SetUp();
        // 0x01990000 and 9/7 are commands the simulator has no handler for.
        sim().loadHardwareText(R"({"tickMs": 0, "controllers": [{"family": "BK",
            "blobs": {
                "0x01990000": {"hex": "00000000 03000000 0a0b0c 0d0e0f 101112", "sizeAt": 0},
                "9/7": "cafe",
                "0x02020100": "5555"},
            "drives": [{"deviceId": 4, "records": {"0x02020100": "a1a2a3", "2/16": "0102"}},
                       {"deviceId": 5}],
            "virtualDrives": []},
            {"family": "ZQ", "blobs": {"0x07010000": "77"}}]})");
    }
};

TEST_F(RawRecordTest, AListIsReadInTwoStepsByItsSizeWord)
{
    // First step: the size word only.
    Answer head = readDcmd(kMain, kBkId, 0x01990000, 4);
    ASSERT_EQ(head.status, 0);
    std::uint32_t size = static_cast<std::uint32_t>(head.at(0, 4));
    // The file gives zeros in the first four bytes; sizeAt puts the record's length there: 4 + 4 +
    // 3 + 3 + 3 = 17. Spaces in the hex text do not count.
    EXPECT_EQ(size, 17u);
    // Second step: the whole record at that size.
    Answer whole = readDcmd(kMain, kBkId, 0x01990000, size);
    ASSERT_EQ(whole.status, 0);
    EXPECT_EQ(whole.at(4, 4), 3u);
    // The last three bytes, 10 11 12, start at offset 14 and read little-endian as 0x121110.
    EXPECT_EQ(whole.at(14, 3), 0x121110u);
    // A larger buffer gets zeros after the record.
    Answer larger = readDcmd(kMain, kBkId, 0x01990000, 24);
    // Bytes 17 to 23 of the 24 lie past the record.
    EXPECT_EQ(larger.at(17, 7), 0u);
}

TEST_F(RawRecordTest, RecordsAreAnsweredPerControllerAndPerDevice)
{
    const struct {
        const char* what;
        std::function<Answer(RawRecordTest&)> read;
        int status;
        // Compared as a whole, length included, so a row lists as many bytes as its read asks for.
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"older command without a handler",
         [](RawRecordTest& t) { return t.readLegacy(kMain, kBkId, 9, 7, 3); },
         0,
         {0xCA, 0xFE, 0}},
        {"a device's own record",
         [](RawRecordTest& t) {
             // The mailbox names drive 4, low byte first. Its own record is answered although the
             // controller has one for the same opcode.
             return t.readDcmd(kMain, kBkId, 0x02020100, 3, {4, 0});
         },
         0,
         {0xA1, 0xA2, 0xA3}},
        {"the controller's record for other devices",
         [](RawRecordTest& t) {
             // Drive 5 has no record of its own, so the controller's two bytes are answered, with
             // a zero for the third.
             return t.readDcmd(kMain, kBkId, 0x02020100, 3, {5, 0});
         },
         0,
         {0x55, 0x55, 0}},
        {"a device's record of an older command",
         [](RawRecordTest& t) { return t.readLegacy(kMain, kBkId, 2, 16, 2, 4); },
         0,
         {1, 2}},
        {"no record for the device",
         [](RawRecordTest& t) { return t.readLegacy(kMain, kBkId, 2, 16, 2, 5); },
         0,
         {0, 0}},
        {"another controller's record (the BK controller's own PHY record: 8 PHYs)",
         [](RawRecordTest& t) { return t.readDcmd(kMain, kBkId, 0x07010000, 1); },
         0,
         {8}},
        {"an unknown command without a record",
         [](RawRecordTest& t) { return t.readDcmd(kMain, kBkId, 0x01980000, 2); },
         5,
         {0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        Answer a = c.read(*this);
        // A known command without a record for the device still gives status 0 and zeros, while an
        // unknown command gives status 5 and no zeroed bytes.
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_EQ(a.bytes, c.bytes) << c.what;
    }
}

TEST_F(RawRecordTest, BadRawRecordsAreRefused)
{
    // In order: a character that is no hex digit, a two-byte record too short for its size word, a
    // number in place of text, and an odd count of digits.
    const char* files[] = {
        R"({"controllers": [{"blobs": {"0x01990000": "0g"}}]})",
        R"({"controllers": [{"blobs": {"0x01990000": {"hex": "0000", "sizeAt": 0}}}]})",
        R"({"controllers": [{"blobs": {"0x01990000": 12}}]})",
        R"({"controllers": [{"drives": [{"deviceId": 1, "records": {"0x02020100": "abc"}}]}]})",
    };
    for (const char* file : files) {
        EXPECT_THROW(drovexsim::loadHardware(file), drovexsim::HardwareError) << file;
    }
}

} // namespace
} // namespace simtest
