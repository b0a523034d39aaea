// The storage sums of the GX2 and ZQ documents from the drive list and
// drive records, and the image components of both documents.

#include "DocumentFixture.h"

#include "GX3Controller.h"
#include "support/FakeDriveList.h"

#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/family/common/GXLineDocument.h"

#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bktest {
namespace {

using gx3test::gx3Controller;
using gx3test::parse;
using gx3test::pdInfo;
using plugins::gx2::readStorageSizes;
using plugins::gx3::DocumentLine;

// One row describes a drive for both places that know it, the list entry and the drive record. In
// the cases below state 24 counts as used and state 0 as unconfigured, and SCSI type 0 is a disk.
struct Drive {
    std::uint16_t id;
    std::uint8_t scsiType;
    std::uint16_t state;
    // Counted in blocks of blockSize bytes, not in bytes: 2 blocks of 512 are 1 KB.
    std::uint64_t blocks;
    bool foreign;
    std::uint16_t blockSize;
};

// Replaces the drives of the test controller. List and records are filled from the same rows, so
// each id in the list has a record under the same key; a test that wants a failure sets a status
// afterwards.
FakeBKAccess withDrives(const std::vector<Drive>& drives)
{
    FakeBKAccess access = gx3Controller();
    std::vector<testsupport::DriveListEntry> entries;
    // Without this the drives of the test controller would remain readable although the new list
    // does not name them.
    access.drives.clear();
    for (const Drive& d : drives) {
        entries.push_back({d.id, 32, d.scsiType});
        access.drives[d.id] = {pdInfo(d.state, d.blocks, d.foreign, d.blockSize), 0};
    }
    access.answers["getPhysicalDevicesList"] = {testsupport::driveListRecord(entries), 0};
    // This value reaches the summary as the 96 GB of the ZQ line. It comes from the controller
    // record, so it is the same whatever drives are given.
    drovex::MutableRecord(record(access, "getControllerInfo").data(), drovex::ctrlinfo::kSize)
        .set(drovex::ctrlinfo::kCurrentSSCsize, 96);
    return access;
}

// The sums as the storage summary writes them.
std::string summary(FakeBKAccess& access, DocumentLine line)
{
    // Reading and writing are separate steps: readStorageSizes fills the sums for the line, and
    // writeStorageSummary turns them into JSON. The status is expected to be 0 here, and failing
    // commands have a test of their own.
    plugins::gx3::StorageSizes read;
    EXPECT_EQ(readStorageSizes(access, line, read), 0);
    json::Object out;
    plugins::gx3::writeStorageSummary(read, out);
    return toText(out);
}

// The sizes are passed as JSON text. The fourth argument is a complete member with its name,
// because GX2 writes "cache" in that place and ZQ "torvane".
std::string sizes(const char* total, const char* usable, const char* used, const char* fourth,
                  const char* free, int foreign, int unconfigured)
{
    return toText(parse(std::string(R"({"storage": {"total": )") + total + R"(, "usable": )" + usable +
                        R"(, "used": )" + used + ", " + fourth + R"(, "free": )" + free +
                        R"(}, "foreignPDCount": )" + std::to_string(foreign) +
                        R"(, "unconfiguredPhysicalDiskCount": )" + std::to_string(unconfigured) + "}"));
}

TEST(GXLineStorageSummary, SumsByLine)
{
    // An empty sum has a different unit in each line, B for GX2 and KB for ZQ, so there are two
    // zero texts.
    const char* zeroB = R"({"value": 0, "unit": "B"})";
    const char* zeroKB = R"({"value": 0, "unit": "KB"})";
    const char* torvane = R"("torvane": {"value": 96, "unit": "GB"})";
    struct Case {
        const char* name;
        std::vector<Drive> drives;
        std::string gx2;
        std::string zq;
    };
    // In the second case 1953525168 blocks of 512 bytes are 931.513 GB and 976773168 are 465.762
    // GB, together 1397.275 GB or 1.365 TB. In the third, 1000 blocks of 4096 bytes are 4000 KB,
    // or 3.906 MB. In the last, the foreign drive adds its 1 KB to the total, usable and free sums
    // but counts as foreign and not as unconfigured, while the 1 MB of the device with type 13
    // appears nowhere.
    const std::vector<Case> cases = {
        {"no drives",
         {},
         sizes(zeroB, zeroB, zeroB, R"("cache": {"value": 0, "unit": "B"})", zeroB, 0, 0),
         sizes(zeroKB, zeroKB, zeroKB, torvane, zeroKB, 0, 0)},
        {"online and unconfigured, sizes above 32 bits",
         {{1, 0, 24, 1953525168, false, 512}, {2, 0, 0, 976773168, false, 512}},
         sizes(R"({"value": 1.365, "unit": "TB"})", R"({"value": 465.762, "unit": "GB"})",
               R"({"value": 931.513, "unit": "GB"})", R"("cache": {"value": 1.365, "unit": "TB"})",
               R"({"value": 465.762, "unit": "GB"})", 0, 1),
         sizes(R"({"value": 1.365, "unit": "TB"})", R"({"value": 465.762, "unit": "GB"})",
               R"({"value": 931.513, "unit": "GB"})", torvane, R"({"value": 465.762, "unit": "GB"})", 0, 1)},
        {"4096-byte blocks count eight times",
         {{1, 0, 24, 1000, false, 4096}},
         sizes(R"({"value": 3.906, "unit": "MB"})", zeroB, R"({"value": 3.906, "unit": "MB"})",
               R"("cache": {"value": 3.906, "unit": "MB"})", zeroB, 0, 0),
         sizes(R"({"value": 3.906, "unit": "MB"})", zeroKB, R"({"value": 3.906, "unit": "MB"})", torvane,
               zeroKB, 0, 0)},
        {"foreign, spare and a device that is no disk",
         {{1, 0, 0, 2, true, 512}, {2, 0, 2, 2, false, 512}, {3, 13, 24, 2048, false, 512}},
         sizes(R"({"value": 2, "unit": "KB"})", R"({"value": 2, "unit": "KB"})", zeroB,
               R"("cache": {"value": 2, "unit": "KB"})", R"({"value": 2, "unit": "KB"})", 1, 0),
         sizes(R"({"value": 2, "unit": "KB"})", R"({"value": 2, "unit": "KB"})", zeroKB, torvane,
               R"({"value": 2, "unit": "KB"})", 1, 0)},
    };
    for (const Case& c : cases) {
        FakeBKAccess gx2 = withDrives(c.drives);
        EXPECT_EQ(summary(gx2, DocumentLine::GX2), c.gx2) << c.name;
        // A second access with the same drives, so its list of calls holds the reads of the ZQ
        // line alone.
        FakeBKAccess zq = withDrives(c.drives);
        EXPECT_EQ(summary(zq, DocumentLine::ZQ), c.zq) << c.name;
        // The device that is no disk is never read.
        for (const std::string& call : zq.calls) {
            EXPECT_NE(call, "getPhysicalDeviceInfo:3") << c.name;
        }
    }
}

TEST(GXLineStorageSummary, GX2ReadsTheDrivesOfItsOwnControllerAndSkipsAnUnreadableOne)
{
    FakeBKAccess access = withDrives({{1, 0, 24, 2048, false, 512}, {2, 0, 0, 4096, false, 512}});
    // The drive stays in the list but its record fails. Its 4096 blocks would have added 2 MB to
    // the free space and one unconfigured drive; what remains is the 1 MB of the first drive, and
    // summary still expects status 0.
    access.drives[2].status = 12;
    EXPECT_EQ(summary(access, DocumentLine::GX2),
              sizes(R"({"value": 1, "unit": "MB"})", R"({"value": 0, "unit": "B"})",
                    R"({"value": 1, "unit": "MB"})", R"("cache": {"value": 1, "unit": "MB"})",
                    R"({"value": 0, "unit": "B"})", 0, 0));
    // No request for a disk list of another resource: the records come from the command table.
    EXPECT_TRUE(access.childPaths.empty());
}

// ZQ: every failed command fails the sums; GX2: only the drive list, a drive
// that cannot be read being skipped. The status is the command's.
TEST(GXLineStorageSummary, FailuresAnswerTheCommandsStatus)
{
    // Shared by the calls below because the returned status is the one thing looked at; the sums
    // after a failure are not checked.
    plugins::gx3::StorageSizes read;
    for (const char* entry : {"getControllerInfo", "getPhysicalDevicesList"}) {
        FakeBKAccess access = withDrives({{1, 0, 24, 2048, false, 512}});
        access.answers[entry].status = 0x7FFF;
        EXPECT_EQ(readStorageSizes(access, DocumentLine::ZQ, read), 0x7FFF) << entry;
    }
    FakeBKAccess access = withDrives({{1, 0, 24, 2048, false, 512}});
    access.drives[1].status = 12;
    // The same access gives two answers: ZQ passes on the drive's status 12, while GX2 skips the
    // drive and reports success.
    EXPECT_EQ(readStorageSizes(access, DocumentLine::ZQ, read), 12);
    EXPECT_EQ(readStorageSizes(access, DocumentLine::GX2, read), 0);
    // There are no drives here, so the 12 can come from nothing but the drive list command.
    FakeBKAccess gx2 = withDrives({});
    gx2.answers["getPhysicalDevicesList"].status = 12;
    EXPECT_EQ(readStorageSizes(gx2, DocumentLine::GX2, read), 12);
}

// {"c": the image components of `line`}.
std::string imageComponents(const drovex::ConstRecord& info, DocumentLine line)
{
    json::Object wrapper;
    {
        // The block ends before the text is made, so both builders are gone, the array's before
        // the object's, by the time the wrapper is read.
        json::ObjectBuilder builder(wrapper);
        json::ArrayBuilder c = builder.AddArray("c");
        plugins::gx2::writeImageComponents(info, line, c);
    }
    return toText(wrapper);
}

// The part before the underscore is the BIOS build, and the EFI build takes just as many
// characters after it. With "7.1" in front, three characters are left of the second part, "07.",
// and with nothing in front both are empty. Without an underscore the whole text is the BIOS
// build.
TEST(GXLineImageComponents, BiosAndNvdataTexts)
{
    struct BiosCase {
        std::string version;
        std::string bios;
        std::string efi;
    };
    for (const BiosCase& c : std::vector<BiosCase>{{"07.23.01.00_07.15.00.00", "07.23.01.00", "07.15.00.00"},
                                                   {"7.1_07.15.00.00", "7.1", "07."},
                                                   {"07.23.01.00", "07.23.01.00", ""},
                                                   {"_1", "", ""},
                                                   {"", "", ""}}) {
        const plugins::gx2::BiosBuilds builds = plugins::gx2::splitBiosVersion(c.version);
        EXPECT_EQ(builds.bios, c.bios) << c.version;
        EXPECT_EQ(builds.efi, c.efi) << c.version;
    }
    struct NvdataCase {
        std::string version;
        std::string build;
    };
    // Each part between the dots is read as a decimal number and written in upper-case hexadecimal
    // with at least two digits: 10 becomes 0A, and 4096 keeps its four digits as 1000. An empty
    // text counts as a single part of zero.
    for (const NvdataCase& c : std::vector<NvdataCase>{{"2.10.255.16", "02.0A.FF.10"},
                                                       {"12.0", "0C.00"},
                                                       {"3.5.0.12", "03.05.00.0C"},
                                                       {"4096", "1000"},
                                                       {"", "00"}}) {
        EXPECT_EQ(plugins::gx2::nvdataBuild(c.version), c.build) << c.version;
    }
}

TEST(GXLineImageComponents, ZQSplitsBiosAndWritesNvdataInHexadecimal)
{
    FakeBKAccess access = gx3Controller();
    Bytes& info = record(access, "getControllerInfo");
    // Name, version, build date and build time of each component. The name XYZ appears in neither
    // expected list, and NVDT appears there as NVDATA.
    const std::vector<std::vector<std::string>> components = {
        {"BIOS", "07.23.01.00_07.15.00.00", "Jan 01 2015", "10:20:30"},
        {"NVDT", "3.5.0.12", "", ""},
        {"XYZ", "1", "", ""},
    };
    // The components lie one behind the other at a fixed size, so number i starts i times that
    // size after the first.
    for (std::size_t i = 0; i < components.size(); ++i) {
        drovex::MutableRecord e(info.data() + drovex::ctrlinfo::kImageComponents +
                                    i * drovex::ctrlinfo::kImageComponentSize,
                                drovex::ctrlinfo::kImageComponentSize);
        e.setText(drovex::ctrlinfo::kImageComponentName, components[i][0]);
        e.setText(drovex::ctrlinfo::kImageComponentVersion, components[i][1]);
        e.setText(drovex::ctrlinfo::kImageComponentBuildDate, components[i][2]);
        e.setText(drovex::ctrlinfo::kImageComponentBuildTime, components[i][3]);
    }
    // Must agree with the number of components written above, so that the third one is covered too
    // and is left out because of its name.
    drovex::MutableRecord(info.data(), info.size()).set(drovex::Field{0xB4, 4}, 3);
    const drovex::ConstRecord r(info.data(), info.size());
    // ZQ turns the one BIOS component into two entries with the same date. Date and time are
    // joined with T and Z without a check for empty texts, which is why components without a date
    // show "TZ".
    EXPECT_EQ(imageComponents(r, DocumentLine::ZQ), toText(parse(R"({"c": [
        {"id": "BIOS", "description": "", "build": "07.23.01.00", "date": "Jan 01 2015T10:20:30Z"},
        {"id": "EFI", "description": "", "build": "07.15.00.00", "date": "Jan 01 2015T10:20:30Z"},
        {"id": "NVDATA", "description": "", "build": "03.05.00.0C", "date": "TZ"},
        {"id": "PACKAGE", "description": "", "build": "52.23.0-4636", "date": "TZ"}]})")));
    // From the same bytes GX2 keeps both versions as they are stored: the BIOS text is not split,
    // so there is no EFI entry, and the NVDATA version stays decimal.
    EXPECT_EQ(imageComponents(r, DocumentLine::GX2), toText(parse(R"({"c": [
        {"id": "BIOS", "description": "", "build": "07.23.01.00_07.15.00.00", "date": "Jan 01 2015T10:20:30Z"},
        {"id": "NVDATA", "description": "", "build": "3.5.0.12", "date": "TZ"},
        {"id": "PACKAGE", "description": "", "build": "52.23.0-4636", "date": "TZ"}]})")));
}

} // namespace
} // namespace bktest
