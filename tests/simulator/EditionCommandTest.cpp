// The edition entry points, reached through dlopen, answering the commands the
// repository sends in both forms.
#include "SimFixture.h"

#include <memory>
#include <vector>

namespace simtest {
namespace {

using drovex::loadLE;

// The fixture adds nothing of its own, and no test here loads a hardware description. The literal
// values expected below, such as 16 drives, two enclosures and four virtual drives, therefore
// belong to the model SimFixture starts with, and changing that model means changing them too.
class EditionCommandTest : public SimFixture {};

TEST_F(EditionCommandTest, InitialiseListsEachEditionsControllersWithTheirTypeByte)
{
    const struct {
        EditionIndex edition;
        std::uint32_t id;
    } cases[] = {{kMain, kBkId}, {kZQ, kZqId}, {kGX3, kGx3Id}, {kGX2, kGx2Id}};
    for (const auto& c : cases) {
        std::uint8_t answer[260];
        // Filled with 0xEE rather than zeros, so the count and the id checked below can only come
        // from the command's answer.
        std::memset(answer, 0xEE, sizeof(answer));
        RawCommand init = RawCommand::legacy(0, 0, 0, answer, sizeof(answer));
        init.setCmdFlag(1);
        ASSERT_EQ(run(c.edition, init), 0);
        // The answer opens with a two-byte controller count, and the first four-byte id follows at
        // offset 4. A count of 1 shows that an edition lists its own controller and not those of
        // the other three.
        EXPECT_EQ(loadLE(answer, 2), 1u) << c.edition;
        EXPECT_EQ(loadLE(answer + 4, 4), c.id) << c.edition;
    }
}

TEST_F(EditionCommandTest, PciLocationsAreAnsweredByEveryEditionAndDiffer)
{
    const struct {
        EditionIndex edition;
        std::uint32_t id;
        std::uint32_t bus;
    } cases[] = {{kMain, kBkId, 3}, {kZQ, kZqId, 5}, {kGX3, kGx3Id, 6}, {kGX2, kGx2Id, 7}};
    for (const auto& c : cases) {
        std::uint8_t pci[112] = {};
        RawCommand cmd = RawCommand::legacy(1, 11, c.id, pci, sizeof(pci));
        ASSERT_EQ(run(c.edition, cmd), 0);
        EXPECT_EQ(loadLE(pci, 4), c.bus);
        EXPECT_EQ(pci[4], 0);
        EXPECT_EQ(pci[5], 0);
    }
}

TEST_F(EditionCommandTest, ControllerInformationIsTheSameInBothForms)
{
    // Both buffers start out zeroed, so comparing them would also succeed if neither command wrote
    // anything. The product name and alarm byte checked afterwards rule that out.
    std::vector<std::uint8_t> viaDcmd(2384), viaLegacy(2384);
    RawCommand dcmd = RawCommand::dcmd(kBkId, 0x01010000, 2, viaDcmd.data(), 2384);
    RawCommand legacy = RawCommand::legacy(1, 0, kBkId, viaLegacy.data(), 2384);
    ASSERT_EQ(run(kMain, dcmd), 0);
    ASSERT_EQ(run(kMain, legacy), 0);
    EXPECT_EQ(viaDcmd, viaLegacy);
    EXPECT_STREQ(reinterpret_cast<const char*>(viaDcmd.data() + 1344), "Brimlok RAID 7720");
    EXPECT_EQ(viaDcmd[1554], 1); // alarm enabled
}

TEST_F(EditionCommandTest, EditionsWithoutPassthroughTakeTheLegacyFormOfSuchCommands)
{
    std::vector<std::uint8_t> info(2384);
    RawCommand dcmd = RawCommand::dcmd(kGx3Id, 0x01010000, 2, info.data(), 2384);
    // The controller and the opcode both exist, yet this edition answers 5, the status an unknown
    // command gets. The caller has to send the same read as legacy 1/0, which fills the same
    // 2384-byte record.
    EXPECT_EQ(run(kGX3, dcmd), 5);
    RawCommand legacy = RawCommand::legacy(1, 0, kGx3Id, info.data(), 2384);
    EXPECT_EQ(run(kGX3, legacy), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(info.data() + 1344), "GX-3 Model 16");
    // A command without a legacy form still travels as a DCMD.
    std::vector<std::uint8_t> phys(392);
    RawCommand phy = RawCommand::dcmd(kGx3Id, 0x07010000, 2, phys.data(), 392);
    EXPECT_EQ(run(kGX3, phy), 0);
}

TEST_F(EditionCommandTest, DriveListIsReadInTwoStepsAndCarriesTheEnclosures)
{
    // Four bytes are enough for the first step, because the record begins with its own total size.
    // The second read then uses a buffer of exactly that size.
    std::uint8_t head[4] = {};
    RawCommand first = RawCommand::dcmd(kBkId, 0x02010000, 2, head, sizeof(head));
    ASSERT_EQ(run(kMain, first), 0);
    std::uint32_t size = static_cast<std::uint32_t>(loadLE(head, 4));
    // An 8-byte header and one 24-byte entry for each of 16 drives and 2 enclosures: 8 + 24 * 18 =
    // 440 bytes. The short-buffer test below gives the drive list the same full length.
    ASSERT_EQ(size, 8u + 24u * (16 + 2));

    std::vector<std::uint8_t> list(size);
    RawCommand second = RawCommand::dcmd(kBkId, 0x02010000, 2, list.data(), size);
    ASSERT_EQ(run(kMain, second), 0);
    std::uint32_t count = static_cast<std::uint32_t>(loadLE(list.data() + 4, 4));
    ASSERT_EQ(count, 18u);
    unsigned enclosures = 0, disks = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = list.data() + 8 + 24 * i;
        std::uint16_t dev = static_cast<std::uint16_t>(loadLE(e, 2));
        std::uint16_t encl = static_cast<std::uint16_t>(loadLE(e + 2, 2));
        // Byte 6 of an entry tells the kinds apart: 13 marks an enclosure, 0 a disk. An enclosure
        // names itself as its own enclosure, while a disk names the one it sits in, so the two ids
        // are equal only for the former.
        if (e[6] == 13) {
            EXPECT_EQ(dev, encl);
            ++enclosures;
        } else {
            EXPECT_EQ(e[6], 0);
            EXPECT_TRUE(encl == 252 || encl == 253) << dev;
            ++disks;
        }
    }
    EXPECT_EQ(enclosures, 2u);
    EXPECT_EQ(disks, 16u);

    // The legacy first read is 32 bytes and carries the count.
    std::uint8_t legacyHead[32] = {};
    // 32 bytes hold the header and a single entry (8 + 24). Size and count still describe the
    // whole list, so the caller can tell how much to allocate for the next read.
    RawCommand legacy = RawCommand::legacy(1, 4, kBkId, legacyHead, sizeof(legacyHead));
    ASSERT_EQ(run(kMain, legacy), 0);
    EXPECT_EQ(loadLE(legacyHead, 4), size);
    EXPECT_EQ(loadLE(legacyHead + 4, 4), 18u);
}

TEST_F(EditionCommandTest, DriveInformationNamesTheDriveInBothForms)
{
    std::vector<std::uint8_t> a(512), b(512);
    RawCommand dcmd = RawCommand::dcmd(kBkId, 0x02020000, 2, a.data(), 512, {19, 0});
    // Each pair is a parameter byte's index and its value. Bytes 0 and 1 carry device id 19 low
    // byte first, as the first two mailbox bytes do in the DCMD above.
    RawCommand legacy = RawCommand::legacy(2, 0, kBkId, b.data(), 512, {{0, 19}, {1, 0}});
    ASSERT_EQ(run(kMain, dcmd), 0);
    ASSERT_EQ(run(kMain, legacy), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(loadLE(a.data(), 2), 19u);
    EXPECT_EQ(loadLE(a.data() + 0xB8, 2), 2u);  // hot spare
    EXPECT_EQ(loadLE(a.data() + 256, 2), 252u); // enclosure
    EXPECT_GT(loadLE(a.data() + 0xF8, 8), 0u);  // coerced size

    // An enclosure's own id answers its record; an unknown id answers 12.
    std::vector<std::uint8_t> encl(512);
    RawCommand enclCmd = RawCommand::dcmd(kBkId, 0x02020000, 2, encl.data(), 512, {252, 0});
    ASSERT_EQ(run(kMain, enclCmd), 0);
    EXPECT_EQ(encl[259], 12); // slot count
    RawCommand missing = RawCommand::dcmd(kBkId, 0x02020000, 2, encl.data(), 512, {77, 0});
    EXPECT_EQ(run(kMain, missing), 12);
}

TEST_F(EditionCommandTest, LogicalDrivesAreListedAndReadWithTheirOwnParameterBytes)
{
    // Room for the full list: an 8-byte header and 256 entries of 16 bytes make 4104. Entry 2 thus
    // starts at 8 + 16 * 2 = 40, and its first byte is the target id.
    std::vector<std::uint8_t> list(4104);
    RawCommand listCmd = RawCommand::legacy(1, 13, kBkId, list.data(), 4104);
    ASSERT_EQ(run(kMain, listCmd), 0);
    ASSERT_EQ(loadLE(list.data(), 4), 4u);
    EXPECT_EQ(list[8 + 16 * 2], 2);

    std::vector<std::uint8_t> info(384);
    RawCommand legacyInfo =
        RawCommand::legacy(3, 0, kBkId, info.data(), 384, {{2, 2}}); // tid at parameter byte 2
    ASSERT_EQ(run(kMain, legacyInfo), 0);
    EXPECT_EQ(info[0], 2);
    EXPECT_EQ(info[32], 6);   // RAID 6
    EXPECT_EQ(info[0x26], 3); // optimal

    // With 0xEE in the buffer beforehand, the zero read from the first four bytes proves that the
    // command wrote them: no operation is running on this virtual drive.
    std::vector<std::uint8_t> progress(36, 0xEE);
    RawCommand legacyProgress =
        RawCommand::legacy(3, 8, kBkId, progress.data(), 36, {{0, 2}}); // tid at bytes 0-1
    ASSERT_EQ(run(kMain, legacyProgress), 0);
    EXPECT_EQ(loadLE(progress.data(), 4), 0u);

    RawCommand unknown = RawCommand::dcmd(kBkId, 0x03020000, 2, info.data(), 384, {9});
    EXPECT_EQ(run(kMain, unknown), 12);
}

TEST_F(EditionCommandTest, ConfigurationHoldsTheArraysAndVirtualDrives)
{
    std::uint8_t head[4] = {};
    RawCommand first = RawCommand::dcmd(kBkId, 0x04010000, 2, head, 4);
    ASSERT_EQ(run(kMain, first), 0);
    std::uint32_t size = static_cast<std::uint32_t>(loadLE(head, 4));
    std::vector<std::uint8_t> cfg(size);
    RawCommand second = RawCommand::dcmd(kBkId, 0x04010000, 2, cfg.data(), size);
    ASSERT_EQ(run(kMain, second), 0);
    ASSERT_EQ(loadLE(cfg.data() + 4, 2), 4u);   // arrays
    ASSERT_EQ(loadLE(cfg.data() + 6, 2), 288u); // legacy array records
    ASSERT_EQ(loadLE(cfg.data() + 8, 2), 4u);   // logical drives
    // Array records follow the 32-byte header, 288 bytes each, so the second one starts at 320.
    // Its member slots are 8 bytes wide from offset 32. With four members, slot 4 at 32 + 8 * 4 =
    // 64 is the first to hold the empty mark 0xFFFF.
    const std::uint8_t* array1 = cfg.data() + 32 + 288;
    EXPECT_EQ(array1[8], 4);                            // members
    EXPECT_EQ(loadLE(array1 + 10, 2), 1u);              // reference
    EXPECT_EQ(loadLE(array1 + 32 + 8 * 4, 2), 0xFFFFu); // first empty member
    // The virtual drive records come after all the arrays, 256 bytes each: 32 + 4 * 288 + 2 * 256
    // = 1696. A different array count or record size moves them, which is why both are asserted
    // first.
    const std::uint8_t* ld2 = cfg.data() + 32 + 4 * 288 + 2 * 256;
    EXPECT_EQ(ld2[0], 2);
    EXPECT_EQ(loadLE(ld2 + 0x50, 2), 2u);
}

TEST_F(EditionCommandTest, ScsiReadsAnswerDrivesAndEnclosures)
{
    // A 64-byte pass-through header with the data area directly behind it in the same block, so
    // offset 64 below is the first byte the device returned.
    std::vector<std::uint8_t> frame(64 + 256);
    auto scsi = [&](std::uint16_t dev, std::initializer_list<std::uint8_t> cdb) {
        // The frame is reused for every command. Clearing it keeps an earlier answer from
        // satisfying the checks on a later one.
        std::fill(frame.begin(), frame.end(), 0);
        drovex::storeLE(frame.data(), 2, dev);
        frame[2] = 1;
        frame[4] = 2;
        drovex::storeLE(frame.data() + 8, 2, 10);
        // The header holds the CDB length at byte 11 and the CDB itself from byte 12. The data
        // length goes into the last four header bytes, at 60, and must not exceed what the block
        // holds after the header.
        frame[11] = static_cast<std::uint8_t>(cdb.size());
        std::copy(cdb.begin(), cdb.end(), frame.begin() + 12);
        drovex::storeLE(frame.data() + 60, 4, 256);
        RawCommand cmd =
            RawCommand::legacy(6, 0, kBkId, frame.data(), static_cast<std::uint32_t>(frame.size()),
                               {{0, static_cast<std::uint8_t>(dev)}});
        return run(kMain, cmd);
    };
    // INQUIRY for the unit serial number page (0x80). The page's length is in its byte 3 and the
    // text starts at byte 4, hence 64 + 3 and 68. The text is not terminated, so the string is
    // built from that length.
    ASSERT_EQ(scsi(8, {0x12, 0x01, 0x80, 0x00, 0x20, 0x00}), 0);
    std::uint8_t length = frame[64 + 3];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.data() + 68), length), "SIM1008");

    // LOG SENSE for the temperature page: 0x4D in byte 2 is page 0x0D with the cumulative values
    // selected. After the 4-byte page header and the 4-byte parameter header comes a reserved
    // byte, which puts the temperature at byte 9.
    ASSERT_EQ(scsi(252, {0x4D, 0x00, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}), 0);
    EXPECT_EQ(frame[64], 0x0D);
    EXPECT_EQ(frame[64 + 9], 28); // the enclosure's temperature
    ASSERT_EQ(scsi(8, {0x4D, 0x00, 0x4D, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}), 0);
    EXPECT_EQ(frame[64 + 9], 34);

    EXPECT_EQ(scsi(99, {0x12, 0x01, 0x80, 0x00, 0x20, 0x00}), 12);
    // READ(10) to a drive that exists gives 5, not the 12 of the unknown device above: it is the
    // command that is refused here, not its target.
    EXPECT_EQ(scsi(8, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}), 5); // no reads of user data
}

TEST_F(EditionCommandTest, HostileRecordsAnswerAStatus)
{
    // Three refusals are told apart in this test: 3 for a malformed record, 5 for a command nobody
    // knows, 12 for a controller the edition does not have. The cast gives the null pointer a
    // type, so that the call picks the overload taking a command record.
    EXPECT_EQ(run(kMain, static_cast<drovex::LibCommandParam*>(nullptr)), 3);

    RawCommand nullData = RawCommand::legacy(1, 0, kBkId, nullptr, 2384);
    EXPECT_EQ(run(kMain, nullData), 3);

    std::uint8_t buffer[64] = {};
    RawCommand shortFrame = RawCommand::dcmd(kBkId, 0x01010000, 2, buffer, 64);
    // The buffer behind the DCMD stays intact; only the size stated for the command data shrinks
    // to 16 bytes, too few for a DCMD frame.
    shortFrame.setDataSize(16);
    EXPECT_EQ(run(kMain, shortFrame), 3);

    RawCommand lengthWithoutBuffer = RawCommand::dcmd(kBkId, 0x01010000, 2, nullptr, 2384);
    EXPECT_EQ(run(kMain, lengthWithoutBuffer), 3);

    RawCommand unknownDcmd = RawCommand::dcmd(kBkId, 0x7F7F0000, 2, buffer, 64);
    EXPECT_EQ(run(kMain, unknownDcmd), 5);
    RawCommand unknownLegacy = RawCommand::legacy(9, 9, kBkId, buffer, 64);
    EXPECT_EQ(run(kMain, unknownLegacy), 5);
    RawCommand unknownLibrary = RawCommand::legacy(0, 200, kBkId, buffer, 64);
    EXPECT_EQ(run(kMain, unknownLibrary), 5);

    RawCommand unknownCtrl = RawCommand::dcmd(0x77, 0x01010000, 2, buffer, 64);
    EXPECT_EQ(run(kMain, unknownCtrl), 12);
    // This id is valid, but only in the ZQ edition. Each entry point answers for its own
    // controllers, so the main edition treats it like an id that exists nowhere.
    RawCommand otherEditionsCtrl = RawCommand::legacy(1, 0, kZqId, buffer, 64);
    EXPECT_EQ(run(kMain, otherEditionsCtrl), 12);

    std::uint8_t frame[64] = {};
    // The block is only the 64-byte header, so 256 bytes of data would end at 320, far past it.
    // The length has to be checked before anything is copied.
    drovex::storeLE(frame + 60, 4, 256); // data longer than the block
    RawCommand scsi = RawCommand::legacy(6, 0, kBkId, frame, sizeof(frame));
    EXPECT_EQ(run(kMain, scsi), 3);

    // Registration takes its record through a separate pointer parameter, which is left unset
    // here. The ordinary data buffer is valid and does not stand in for it.
    RawCommand registerWithoutRecord = RawCommand::legacy(0, 1, kBkId, buffer, 64);
    EXPECT_EQ(run(kMain, registerWithoutRecord), 3);
}

// Every read into buffers shorter than its record: exactly sized heap blocks,
// so an overrun is an AddressSanitizer error; what fits is the record's prefix.
TEST_F(EditionCommandTest, ShortBuffersReceiveTheRecordsPrefixAndNothingMore)
{
    // One row describes either form: with dcmd set the opcode counts, otherwise type and cmd. The
    // argument goes into the first mailbox byte or parameter byte 0, for example device id 8 or
    // target id 1. The full field is the length of the complete record.
    struct Read {
        const char* name;
        bool dcmd;
        std::uint32_t opcode;
        std::uint8_t type, cmd;
        std::uint32_t full;
        std::uint8_t arg;
    };
    const Read reads[] = {
        {"ctrl info", true, 0x01010000, 0, 0, 2384, 0},
        {"ctrl info", false, 0, 1, 0, 2384, 0},
        {"pd list", true, 0x02010000, 0, 0, 440, 0},
        {"pd info", true, 0x02020000, 0, 0, 512, 8},
        {"pd info", false, 0, 2, 0, 512, 8},
        {"ld list", true, 0x03010000, 0, 0, 4104, 0},
        {"ld info", true, 0x03020000, 0, 0, 384, 1},
        {"config", true, 0x04010000, 0, 0, 2248, 0},
        {"encl list", true, 0x09010000, 0, 0, 4616, 0},
        {"event info", false, 0, 7, 0, 20, 0},
        {"bbu status", true, 0x05010000, 0, 0, 64, 0},
        {"event list", true, 0x01040300, 0, 0, 520, 0},
        {"mfc defaults", true, 0x010E0201, 0, 0, 80, 0},
        {"init", false, 0, 0, 0, 260, 0},
        {"version", false, 0, 0, 4, 15, 0},
        {"driver", false, 0, 1, 19, 112, 0},
    };
    for (const Read& r : reads) {
        std::vector<std::uint8_t> full(r.full);
        RawCommand whole = r.dcmd
                               ? RawCommand::dcmd(kBkId, r.opcode, 2, full.data(), r.full, {r.arg})
                               : RawCommand::legacy(r.type, r.cmd, kBkId, full.data(), r.full, {{0, r.arg}});
        // The complete read has to succeed first, since its bytes are the reference for the
        // shortened ones.
        ASSERT_EQ(run(kMain, whole), 0) << r.name;
        for (std::uint32_t size : {1u, 3u, 7u, 19u}) {
            std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size]());
            RawCommand part = r.dcmd
                                  ? RawCommand::dcmd(kBkId, r.opcode, 2, block.get(), size, {r.arg})
                                  : RawCommand::legacy(r.type, r.cmd, kBkId, block.get(), size, {{0, r.arg}});
            int status = run(kMain, part);
            // A buffer too short for the record may be refused with 3 or filled as far as it goes.
            // Both are accepted; any other status is a failure.
            EXPECT_TRUE(status == 0 || status == 3) << r.name << " size " << size;
            if (status == 0 && r.type != 0) {
                EXPECT_EQ(std::memcmp(block.get(), full.data(), std::min(size, r.full)), 0)
                    << r.name << " " << size;
            }
        }
    }
}

} // namespace
} // namespace simtest
