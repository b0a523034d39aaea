// Whole virtual-drive documents from hand-built records, compared with the
// expected documents in tests/plugins/fixtures/virtualdrive: the RAID 5 size
// example, a spanned RAID 10, the GX3 "10"/"1E" rule, an SSD-cache drive, a
// cached drive, a software-RAID controller, a foreign drive, a configuration
// of 544-byte array records and sparse array references. Each document is
// {"properties": ..., "uris": ..., "health requests": [...], "commands": [...]}.
#include "plugins/logicaldrive/VirtualDriveDocument.h"

#include "ArrayScanStandIn.h"
#include "VirtualDriveCommandTable.h"
#include "VirtualDriveRecords.h"

#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using vdtest::Array;
using vdtest::Bytes;
using vdtest::Drive;
using vdtest::tableState;
namespace vdrive = plugins::vdrive;
namespace support = plugins::support;

const char* const SELF = "/api/servers/0/controllers/0/virtualdrives/";

class VirtualDriveDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Creation times are local times: read them in one zone.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void SetUp() override { vdtest::resetTableState(); }

    struct Built {
        json::Object whole;
        json::Object properties;
        vdrive::BuiltDocument outcome;
    };

    // The document of `drive` (further LDInfo bytes in `infoBytes`) in the
    // configuration `config`, its health requests answered with
    // {"state": "CRITICAL"}; its drive groups as `scan` numbers them, by
    // default as the array scan numbers those of `config`.
    static Built build(const Drive& drive, const Bytes& config,
                       const std::map<std::size_t, std::uint8_t>& infoBytes, bool foreign = false,
                       const std::string& generation = "BK", const json::Object* scan = nullptr)
    {
        Bytes info = vdtest::logicalDriveRecord(drive);
        info.resize(384, 0);
        for (const auto& byte : infoBytes) {
            info[byte.first] = byte.second;
        }
        const support::ConfigDataView view(config.data(), config.size());
        std::size_t index = 0;
        while (index < view.logicalDriveCount() && view.logicalDrive(index).targetId() != drive.targetId) {
            ++index;
        }
        const plugins::model::VirtualDriveReads reads(*vdtest::virtualDriveCommandTable(),
                                                      plugins::ids::Controller(0), "0", "session");
        const vdrive::DriveRecords records{
            {info.data(), info.size()}, view.logicalDrive(index), view, foreign, drive.targetId};
        const plugins::model::DriveGroupNumbering groups(scan != nullptr ? *scan : vdtest::scanOf(config));
        const vdrive::DocumentPlace place{SELF + std::to_string(drive.targetId), "/api", generation, groups};
        json::Array requests;
        // Each question recorded as the health resource's path and body it stands for.
        const vdrive::HealthRequest health = [&](const plugins::model::VirtualDriveQuestion& question) {
            json::Object request;
            request["uri"] = json::String(question.uri);
            request["type"] = json::String("VIRTUAL-DRIVE");
            request["details"] = json::Boolean(true);
            request["deviceId"] = json::String(std::to_string(question.targetId));
            request["isForeign"] = json::Boolean(question.foreign);
            json::Object asked;
            asked["path"] = json::String("/servers/" + question.serverId + "/controllers/" +
                                         question.controllerText + "/health");
            asked["request"] = request;
            requests.Insert(asked);
            json::Object answer;
            answer["state"] = json::String("CRITICAL");
            return answer;
        };
        Built built;
        json::Object uris;
        built.outcome = vdrive::fillVirtualDriveInfo(built.properties, uris, reads, records, place, health);
        built.whole["properties"] = built.properties;
        built.whole["uris"] = uris;
        built.whole["health requests"] = requests;
        json::Array commands;
        for (const std::string& name : tableState().calls) {
            commands.Insert(json::String(name));
        }
        built.whole["commands"] = commands;
        return built;
    }

    static std::string text(const json::Object& object)
    {
        std::ostringstream out;
        json::Writer::Write(object, out);
        return out.str();
    }

    static std::string expected(const std::string& name)
    {
        std::ifstream in(std::string(ORVIK_VIRTUALDRIVE_FIXTURES) + "/" + name + ".json");
        json::Object document;
        json::Reader::Read(document, in);
        return text(document);
    }

    static Bytes pd(std::uint16_t blockSize, bool foreign = false)
    {
        Bytes b(512, 0);
        vdtest::put(b, 404, blockSize, 2);
        b[188] = foreign ? 0x10 : 0;
        return b;
    }

    // CtrlInfo with SSD caching (1508 bit 16), the cached count (1938) and
    // the extended schedule forms (2024 bit 5) as given.
    static void controller(bool ssdCaching, std::uint16_t cachedCount = 0, bool extendedSchedules = false,
                           const std::string& productName = "Brimlok RAID 7720")
    {
        Bytes& info = tableState().ctrlInfo;
        std::copy(productName.begin(), productName.end(), info.begin() + 1344);
        info[1510] = ssdCaching ? 0x01 : 0;
        vdtest::put(info, 1938, cachedCount, 2);
        info[2024] = extendedSchedules ? 0x20 : 0;
    }
};

// RAID 5 over 3 drives, one span of 1,000,000 blocks, 512-byte blocks; BK
// with plain schedules that leave the drive out of the patrol read.
Drive raid5()
{
    Drive d{1, 5, 3, 3, {{1000000, 0}}};
    d.bytes = {{4, 'd'},   {5, 'a'}, {6, 't'}, {7, 'a'}, {20, 0x0D}, {21, 0}, {22, 1},
               {23, 0x61}, {24, 1},  {26, 1},  {27, 2},  {35, 7},    {38, 3}, {39, 1},
               {42, 2},    {44, 1},  {48, 2},  {49, 1},  {52, 0x01}};
    return d;
}

TEST_F(VirtualDriveDocument, Raid5SizeAndPoliciesOnBrimlok)
{
    controller(true);
    tableState().pdInfo[8] = pd(512);
    vdtest::put(tableState().patrolRead, 3, 2, 1);
    vdtest::put(tableState().patrolRead, 4, 7, 2);
    vdtest::put(tableState().patrolRead, 6, 1, 2);
    const Bytes config = vdtest::configuration(false, {{0, 3, 8}}, {raid5()});
    // Consistent, created one hour after the time base.
    const Built built = build(raid5(), config, {{40, 1}, {322, 0x0E}, {323, 0x10}, {372, 0x04}});
    EXPECT_EQ(expected("raid5"), text(built.whole));
}

TEST_F(VirtualDriveDocument, Raid5WithLargeBlocksCountsTheSameBlocks)
{
    controller(false);
    tableState().pdInfo[8] = pd(4096);
    const Bytes config = vdtest::configuration(false, {{0, 3, 8}}, {raid5()});
    const Built built = build(raid5(), config, {});
    const json::Object& storage = built.properties["size"]["storage"];
    EXPECT_EQ(7.62939453125, static_cast<const json::Number&>(storage["value"]).Value());
    EXPECT_EQ("GB", static_cast<const json::String&>(storage["unit"]).Value());
    EXPECT_EQ(2000000u, static_cast<const json::UInt64&>(storage["512blocks"]).Value());
    EXPECT_FALSE(built.properties.Find("torvane") != built.properties.end()) << "no SSD caching, no torvane";
}

// RAID 10 as two spans of RAID 1, degraded: the health resource answers.
TEST_F(VirtualDriveDocument, SpannedRaid10AsksTheHealthResource)
{
    controller(false);
    tableState().pdInfo[10] = pd(512);
    Drive d{4, 1, 0, 2, {{500, 4}, {700, 5}}};
    d.bytes = {{35, 11}, {38, 2}, {39, 7}, {42, 9}, {25, 0x04}, {50, 2}, {51, 3}, {21, 2}};
    const Bytes config = vdtest::configuration(false, {{4, 2, 10}, {5, 2, 11}}, {d});
    const Built built = build(d, config, {{303, 0x04}}, false, "GX2");
    EXPECT_EQ(expected("spanned-raid10"), text(built.whole));
}

TEST_F(VirtualDriveDocument, Gx3MirrorReadsTenWhenTheDefaultsSaySo)
{
    controller(false, 0, true);
    tableState().mfcDefaults[50] = 1;
    tableState().pdInfo[20] = pd(512);
    Drive d{2, 17, 0, 4, {{1000, 6}}};
    d.bytes = {{38, 3}, {35, 16}};
    const Bytes config = vdtest::configuration(false, {{6, 4, 20}}, {d});
    EXPECT_EQ(expected("gx3-mirror"), text(build(d, config, {}, false, "GX3").whole));

    tableState().mfcDefaults[50] = 0;
    EXPECT_EQ(
        "1E",
        static_cast<const json::String&>(build(d, config, {}, false, "GX3").properties["raidLevel"]).Value());
    tableState().failures["getMfcDefaults"] = 5;
    EXPECT_EQ(
        "1",
        static_cast<const json::String&>(build(d, config, {}, false, "GX3").properties["raidLevel"]).Value());
}

// An SSD-cache drive (type "TORVANE") whose cache is offline: no "torvane",
// always the associated drives, exclusive to the peer.
TEST_F(VirtualDriveDocument, SsdCacheDrive)
{
    controller(true, 1);
    tableState().pdInfo[18] = pd(512);
    Drive d{3, 17, 1, 2, {{2000, 3}}, 1};
    d.bytes = {{38, 3}, {25, 0x04}, {50, 1}, {51, 3}, {21, 0}, {20, 0x01}};
    const Bytes config = vdtest::configuration(false, {{3, 2, 18}}, {d});
    EXPECT_EQ(expected("ssd-cache"), text(build(d, config, {{303, 0x04}}).whole));
}

// A drive cached by an SSD-cache drive that caches writes.
TEST_F(VirtualDriveDocument, CachedDriveOfAWriteCachingSsdCache)
{
    controller(true, 1);
    tableState().pdInfo[8] = pd(512);
    tableState().cachedDrives = {5, 1};
    Bytes sscd(384, 0);
    sscd[0] = 3;
    sscd[47] = 1;
    sscd[20] = 0x11;
    tableState().ldInfo[3] = sscd;
    tableState().ldInfo[1] = Bytes(384, 0);
    const Bytes config = vdtest::configuration(false, {{0, 3, 8}}, {raid5()});
    EXPECT_EQ(expected("cached"), text(build(raid5(), config, {}).whole));
}

// An edition without pass-through answers 1046 for the SSD-cache list: the
// drive is not cached, and nothing else fails.
TEST_F(VirtualDriveDocument, SsdCacheListThatCannotBeReadAssignsNothing)
{
    controller(true, 1);
    tableState().pdInfo[8] = pd(512);
    tableState().cachedDrives = {1};
    tableState().failures["getSSCDLDs"] = 1046;
    const Bytes config = vdtest::configuration(false, {{0, 3, 8}}, {raid5()});
    const Built built = build(raid5(), config, {});
    EXPECT_FALSE(static_cast<const json::Boolean&>(built.properties["torvane"]["isAssigned"]).Value());
    EXPECT_EQ("UNKNOWN", static_cast<const json::String&>(built.properties["torvane"]["type"]).Value());
    const json::Object& uris = built.whole["uris"];
    EXPECT_TRUE(uris.Find("associatedvds") == uris.end());
    EXPECT_EQ(0, tableState().calledTimes("getLogicalDriveList"));
}

TEST_F(VirtualDriveDocument, SoftwareRaidController)
{
    controller(false, 0, false, "YGV Embedded RAID 100");
    tableState().pdInfo[8] = pd(512);
    Drive d = raid5();
    d.bytes[48] = 4;
    const Bytes config = vdtest::configuration(false, {{0, 3, 8}}, {d});
    EXPECT_EQ(expected("software-raid"),
              text(build(d, config, {{322, 0x0E}, {323, 0x10}}, false, "YGV").whole));
}

// An offline drive on foreign member drives, read through the configuration
// after import: "FOREIGN", and the health request says foreign.
TEST_F(VirtualDriveDocument, ForeignDrive)
{
    controller(false);
    tableState().pdInfo[22] = pd(512, true);
    Drive d{0, 1, 0, 2, {{1000, 1}}};
    d.bytes = {{38, 0}};
    const Bytes config = vdtest::configuration(false, {{1, 2, 22}}, {d});
    EXPECT_EQ(expected("foreign"), text(build(d, config, {}, true).whole));
}

// 544-byte array records and the extended schedule forms: the drive's record
// is found behind the larger arrays and the exclusion maps are read.
TEST_F(VirtualDriveDocument, ExtendedArrayRecordsAndSchedules)
{
    controller(false, 0, true);
    tableState().pdInfo[30] = pd(512);
    vdtest::put(tableState().consistencyCheck, 3, 1, 1);
    tableState().consistencyCheck[8] = 1U << 6; // target 6 in the map
    Drive other{5, 0, 0, 1, {{100, 0}}};
    Drive d{6, 6, 3, 5, {{3000, 1}}};
    d.bytes = {{38, 1}, {4, 'x'}};
    const Bytes config = vdtest::configuration(true, {{0, 1, 29}, {1, 5, 30}}, {other, d});
    EXPECT_EQ(expected("extended"), text(build(d, config, {}).whole));
}

// Array references 9 and 2 at positions 0 and 1: the drive on reference 2
// counts the drives of the second record, and its drive group, numbered by
// ascending reference, is 0.
TEST_F(VirtualDriveDocument, SparseArrayReferences)
{
    controller(false);
    tableState().pdInfo[40] = pd(512);
    tableState().pdInfo[20] = pd(512);
    Drive first{1, 0, 0, 4, {{10, 9}}};
    Drive d{3, 1, 0, 3, {{10, 2}, {10, 2}}};
    d.bytes = {{38, 3}};
    const Bytes config = vdtest::configuration(false, {{9, 4, 40}, {2, 3, 20}}, {first, d});
    EXPECT_EQ(expected("sparse"), text(build(d, config, {}, false, "GX2").whole));
}

// The link names the drive group as the array scan does, whatever the
// configuration the document is built from: a foreign group that the scan
// numbers between the native ones moves the drive's group from 1 to 2, a
// drive whose array no group spans links the number of groups.
TEST_F(VirtualDriveDocument, DriveGroupLinkNamesTheScansGroup)
{
    controller(false);
    tableState().pdInfo[8] = pd(512);
    tableState().pdInfo[9] = pd(512);
    Drive first{0, 1, 0, 2, {{100, 0}}};
    Drive d{1, 1, 0, 2, {{100, 3}}};
    const Bytes config = vdtest::configuration(false, {{0, 2, 8}, {3, 2, 9}}, {first, d});
    auto groupOf = [](unsigned position, const char* name, std::uint16_t array) {
        json::Object span;
        span["arrayRef"] = json::Number(array);
        json::Array spans;
        spans.Insert(span);
        json::Object group;
        group["name"] = json::Number(position);
        group["displayValue"] = json::String(name);
        group["span"] = spans;
        return group;
    };
    struct Case {
        std::vector<json::Object> groups;
        std::string link;
    };
    const std::vector<Case> cases = {
        {{groupOf(0, "0", 0), groupOf(1, "1", 3)}, "1"},
        {{groupOf(0, "0", 0), groupOf(1, "f1", 1), groupOf(2, "2", 3)}, "2"},
        {{groupOf(0, "0", 0), groupOf(1, "f1", 1)}, "2"},
        {{}, "0"},
    };
    for (const Case& c : cases) {
        json::Object scan;
        json::Array groups;
        for (const json::Object& group : c.groups) {
            groups.Insert(group);
        }
        scan["driveGroup"] = groups;
        const Built built = build(d, config, {}, false, "BK", &scan);
        const json::Object& uris = built.whole["uris"];
        EXPECT_EQ("/api/servers/0/controllers/0/driveGroups/" + c.link,
                  static_cast<const json::String&>(uris["driveGroup"]).Value())
            << c.groups.size();
    }
}

// What stops a document: the failure it gives back for its answer, the
// members given before it kept and no links.
TEST_F(VirtualDriveDocument, StopsWithTheFailureOfWhatItCouldNotRead)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Drive drive;
        int code;
        std::string text;
        std::string lastMember;
    };
    Drive unknownLevel = raid5();
    unknownLevel.level = 9;
    const std::vector<Case> cases = {
        {"controller information", [this] { tableState().failures["getControllerInfo"] = 77; }, raid5(), 77,
         "0x11004", "powerSavingOptions"},
        // A drive cached by an SSD-cache drive whose write policy takes the
        // logical-drive list.
        {"logical-drive list",
         [this] {
             controller(true, 1);
             tableState().pdInfo[8] = pd(512);
             tableState().cachedDrives = {5, 1};
             tableState().failures["getLogicalDriveList"] = 77;
         },
         raid5(), 77, "0x11004", "powerSavingOptions"},
        {"RAID level", [] {}, unknownLevel, 1, "Unsupported or invalid Raidlevel = 9", "targetId"},
    };
    for (const Case& c : cases) {
        vdtest::resetTableState();
        c.arrange();
        const Bytes config = vdtest::configuration(false, {{0, 3, 8}}, {c.drive});
        const Built built = build(c.drive, config, {});
        ASSERT_TRUE(built.outcome.stop) << c.what;
        EXPECT_EQ(c.code, built.outcome.stop->code) << c.what;
        EXPECT_EQ(c.text, built.outcome.stop->text) << c.what;
        std::vector<std::string> members;
        for (const json::Object::Member& member : built.properties) {
            members.push_back(member.name);
        }
        ASSERT_FALSE(members.empty()) << c.what;
        EXPECT_EQ(c.lastMember, members.back()) << c.what;
        EXPECT_EQ(json::Object(), static_cast<const json::Object&>(built.whole["uris"])) << c.what;
    }
}

} // namespace
