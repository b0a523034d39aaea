// The GX3 configuration service over hand-built records and a stubbed
// physical-devices answer: the whole document in member order for both
// array-record forms, the failures, the disk groups of the four mixing
// cases, the RAID-level rows and the settings profile.

#include "DocumentFixture.h"
#include "FakeConfigurationAccess.h"
#include "GX3Controller.h"

#include "plugins/family/common/GXConfigurationService.h"
#include "plugins/family/common/GXRaidLevels.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plugins::gx;
using namespace plugins::model;
using gx3test::FakeConfigurationAccess;
using HTTP = http::HTTPCommand;
namespace ctrlinfo = drovex::ctrlinfo;

// A configuration of `arrays` array records of the given form, logical
// drives with the target ids, and spares (true: dedicated).
Bytes configData(bool extended, std::size_t arrays, const std::vector<std::uint8_t>& targetIds,
                 const std::vector<bool>& spares)
{
    namespace cd = drovex::configdata;
    // The two forms differ here only in the size of an array record. The array records stay zero,
    // so the form shows solely in how far the logical drive records lie from the header.
    const std::size_t arraySize = extended ? cd::kArraySizeExt : cd::kArraySizeLegacy;
    Bytes b(cd::kHeaderSize + arrays * arraySize + targetIds.size() * cd::kLdRecordSize +
                spares.size() * drovex::sparerecord::kSize,
            0);
    drovex::MutableRecord r(b.data(), b.size());
    // The size field holds the length of the whole buffer, header included, so it has to be set
    // from the final size and not from the header constant.
    r.set(cd::kSize, b.size());
    r.set(cd::kArrayCount, arrays);
    r.set(cd::kArraySize, arraySize);
    r.set(cd::kLogDrvCount, targetIds.size());
    r.set(cd::kSpareCount, spares.size());
    // Records follow each other without gaps: header, arrays, logical drives, spares. The cursor
    // starts behind the arrays and must move on by exactly one record size per entry, or the
    // spares would be written into the wrong place.
    std::size_t at = cd::kHeaderSize + arrays * arraySize;
    for (std::uint8_t id : targetIds) {
        // The first byte of a logical drive record is its target id; the rest of the record stays
        // zero.
        b[at] = id;
        at += cd::kLdRecordSize;
    }
    for (bool dedicated : spares) {
        // Byte 4 of a spare record tells a dedicated spare (1) from a global one (0). The position
        // is written as a plain number, so it has to be kept in step with the record's layout by
        // hand.
        b[at + 4] = dedicated ? 1 : 0;
        at += drovex::sparerecord::kSize;
    }
    return b;
}

// Writes one drive of the physical-devices answer as JSON text. The size is a count of 512-byte
// blocks whatever the physical block size: 3515625000 blocks are 1.8 TB for the 4096-byte drive 5
// as well. The strings are inserted without escaping, so they must not hold quotes or backslashes.
std::string driveJson(int id, const char* state, const char* media, const char* interfaceName, int blockSize,
                      double blocks, bool foreign = false)
{
    // The block count is cast to an integer because std::to_string of a double would write a
    // fraction, as in 3515625000.000000.
    return "{\"id\": " + std::to_string(id) + ", \"properties\": {\"state\": \"" + state +
           "\", \"isForeign\": " + (foreign ? "true" : "false") +
           ", \"physicalBlockSize\": " + std::to_string(blockSize) + ", \"type\": {\"media\": \"" + media +
           "\", \"interface\": \"" + interfaceName + "\"}, \"size\": {\"coerced\": {\"512blocks\": " +
           std::to_string(static_cast<std::uint64_t>(blocks)) + "}}}}";
}

// Joins the drive texts into the collection form that the stubbed answer has, with "count" taken
// from the list itself so that the two cannot disagree. Tests that need just the array read
// "values" from the result.
json::Object collection(const std::vector<std::string>& drives)
{
    std::string text = "{\"values\": [";
    for (std::size_t i = 0; i < drives.size(); ++i) {
        text += (i == 0 ? "" : ", ") + drives[i];
    }
    return gx3test::parse(text + "], \"count\": " + std::to_string(drives.size()) + "}");
}

// Limits, RAID 0 (2-10), 1 (2-2) and 1E (3-10, odd counts), SAS/SATA mix
// only; three free 512-byte SAS HDDs of two sizes, one 4K HDD, one foreign
// drive, two online drives and a hot spare.
FakeConfigurationAccess controller(bool extended)
{
    FakeConfigurationAccess access;
    drovex::MutableRecord r(access.ctrlInfo.data(), access.ctrlInfo.size());
    // These small limits are the baseline that the tests below change one at a time; a new value
    // here also changes the document that the fixture file is compared with.
    r.set(ctrlinfo::kMaxSpans, 2);
    r.set(ctrlinfo::kMaxArrays, 4);
    r.set(ctrlinfo::kMaxLDs, 2);
    r.set(ctrlinfo::kClusterPermitted, 2);
    // 0x0B sets bits 0, 1 and 3; the lowest two are RAID 0 and RAID 1, as in the 0x03 of the rows
    // test.
    r.set(ctrlinfo::kRaidLevelsSupported, 0x0B);
    r.set(ctrlinfo::kAdapterOperationsSupportOddEveninRAID1E, 1);
    r.set(ctrlinfo::kPdMixSupportAllowMixInLD, 1);
    // A drive-limit word holds the minimum in its low four bits and the maximum above them: (10 <<
    // 4) | 2 is 0xA2, at least 2 and at most 10 drives.
    r.set(drovex::Field{0x760, 2}, (10u << 4) | 2);
    r.set(drovex::Field{0x762, 2}, (2u << 4) | 2);
    r.set(drovex::Field{0x766, 2}, (10u << 4) | 3);
    r.set(ctrlinfo::kMaxPds, 256);
    r.set(ctrlinfo::kMaxDedHSPs, 8);
    r.set(ctrlinfo::kMaxGlobalHSPs, 4);
    r.set(ctrlinfo::kMaxLdsPerArray, 1);
    r.set(ctrlinfo::kMaxConfigurableSSCSize, 256);
    r.set(ctrlinfo::kMaxConfigurablePds, 0);
    access.allowedOptions[0] = 1;
    // One array, one logical drive with target id 1, and two global spares before one dedicated
    // spare. Id 0 is then the one unused id below the kMaxLDs of 2.
    access.config = configData(extended, 1, {1}, {false, false, true});
    // Drives 2, 3 and 4 share media and block size but differ in interface (3 is SATA) or in size
    // (4 is smaller). Drive 5 differs from 2 by its block size alone, and drive 6 is
    // unconfigured-good yet foreign, so the state by itself does not tell whether a drive counts
    // as free.
    access.drives = collection({
        driveJson(0, "ONLINE", "ROTATIONAL", "SAS", 512, 3515625000),
        driveJson(1, "ONLINE", "ROTATIONAL", "SAS", 512, 3515625000),
        driveJson(2, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 512, 3515625000),
        driveJson(3, "UNCONFIGURED-GOOD", "ROTATIONAL", "SATA", 512, 3515625000),
        driveJson(4, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 512, 2343750000),
        driveJson(5, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 4096, 3515625000),
        driveJson(6, "UNCONFIGURED-GOOD", "SSD", "SATA", 512, 1875000000, true),
        driveJson(7, "GLOBAL-HOT-SPARE", "ROTATIONAL", "SAS", 512, 3515625000),
    });
    return access;
}

// The document on one line, as the expected texts below are written.
std::string compact(const json::Object& object)
{
    // Drops the line breaks and tabs of the indented text, then tightens " : " to ":". The second
    // step reaches into string values too, so an expected text must be written without that
    // sequence even inside a description.
    std::string text;
    for (char c : bktest::toText(object)) {
        if (c != '\n' && c != '\t') {
            text += c;
        }
    }
    for (std::size_t at = text.find(" : "); at != std::string::npos; at = text.find(" : ", at)) {
        text.replace(at, 3, ":");
    }
    return text;
}

// The ids are deliberately unlike each other, "abc" and "7", so that a swapped server and
// controller would show in the drives path that the whole-document test expects.
ConfigurationServiceRequest request()
{
    ConfigurationServiceRequest r;
    r.serverId = "abc";
    r.controllerText = "7";
    r.uriPrefix = "/veltrax/storage/bk/api/1.0";
    r.requestUri = r.uriPrefix + "/servers/abc/gx3/controller/7/configurationservice";
    return r;
}

TEST(GXConfigurationService, WholeDocumentForBothArrayRecordForms)
{
    // Both forms are held against the same fixture file. A reader that stepped over the arrays
    // with the wrong record size would find other target ids and spares, and the documents would
    // differ.
    for (bool extended : {false, true}) {
        FakeConfigurationAccess access = controller(extended);
        json::Object response;
        EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, buildConfigurationService(access, GX3_POLICY, request(), response));
        EXPECT_TRUE(bktest::matchesFixture(response, "gx3-configuration-service.json")) << extended;
        // The list fixes the order as well as the number of reads: each source once, the drives
        // last. The path to the drives carries no URI prefix, although the request has one.
        EXPECT_EQ((std::vector<std::string>{"info", "allowed", "config",
                                            "/servers/abc/controllers/7/physicalDevices"}),
                  access.calls);
    }
}

TEST(GXConfigurationService, CommandFailuresStopAtTheFirstAndNeverCarryCodeZero)
{
    // Each case names the status to break by a pointer to member, the value it returns, the code
    // the answer must then state, and the number of reads made by then, the failing one included.
    struct Case {
        int FakeConfigurationAccess::*status;
        int value;
        std::uint64_t code;
        std::size_t calls;
    };
    // The returned status is not stated as it came: 1 is expected as 69633, and 0x7FFF as 1. The
    // last column grows from 1 to 3 because a failure ends the reading at that step.
    const Case cases[] = {
        {&FakeConfigurationAccess::infoStatus, 1, 69633, 1},
        {&FakeConfigurationAccess::allowedStatus, 0x7FFF, 1, 2},
        {&FakeConfigurationAccess::configStatus, 1, 69633, 3},
    };
    for (const Case& c : cases) {
        FakeConfigurationAccess access = controller(false);
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // access.*(c.status).
        access.*c.status = c.value;
        json::Object response;
        EXPECT_EQ(HTTP::HTTP_SERVER_ERROR_INTERNAL,
                  buildConfigurationService(access, GX3_POLICY, request(), response));
        // A failed answer has one member only; parts of the document built before the failure must
        // not remain in it.
        EXPECT_EQ(1u, response.Size());
        // The comma closes the number, so that code 1 is not found in a longer code that merely
        // begins with 1.
        EXPECT_NE(std::string::npos, compact(response).find("\"code\":" + std::to_string(c.code) + ","))
            << compact(response);
        EXPECT_EQ(c.calls, access.calls.size());
    }
}

TEST(GXConfigurationService, PhysicalDevicesFailureAndSizeBuilderFailure)
{
    // The status of the drives call is not passed on: a 404 there becomes a 500 here, with a fixed
    // description and code 1.
    FakeConfigurationAccess access = controller(false);
    access.drivesStatus = HTTP::HTTP_CLIENT_ERROR_NOT_FOUND;
    json::Object response;
    EXPECT_EQ(HTTP::HTTP_SERVER_ERROR_INTERNAL,
              buildConfigurationService(access, GX3_POLICY, request(), response));
    EXPECT_EQ(
        "{\"status\":[{\"code\":1,\"description\":\"get physical devices collection api call failed\"}]}",
        compact(response));

    // A controller that names 0 as the fewest drives of RAID 0.
    FakeConfigurationAccess zero = controller(false);
    // 10u << 4 is 0xA0, which keeps the maximum of 10 and leaves the low four bits, the minimum,
    // at 0. The reads succeed in this case, so the failure comes from building the document.
    drovex::MutableRecord(zero.ctrlInfo.data(), zero.ctrlInfo.size()).set(drovex::Field{0x760, 2}, 10u << 4);
    json::Object failed;
    EXPECT_EQ(HTTP::HTTP_SERVER_ERROR_INTERNAL,
              buildConfigurationService(zero, GX3_POLICY, request(), failed));
    EXPECT_EQ(1u, failed.Size());
    EXPECT_EQ("Failed: either totalPd count or minimum required drive is equal to 0",
              static_cast<const json::String&>(failed["status"][0]["description"]).Value());
}

TEST(GXConfigurationService, TargetIdsSparesAndThePerGroupLimit)
{
    FakeConfigurationAccess access = controller(true);
    drovex::MutableRecord r(access.ctrlInfo.data(), access.ctrlInfo.size());
    // The limit of 16 gives the ids 0 to 15. Of the ids in use, 0, 1 and 5 drop out and 200 lies
    // beyond the range, which leaves 13.
    r.set(ctrlinfo::kMaxLDs, 16);
    r.set(ctrlinfo::kMaxLdsPerArray, 9);
    r.set(ctrlinfo::kMaxDedHSPs, 1);
    access.config = configData(true, 2, {0, 1, 5, 200}, {true, false, true});
    json::Object response;
    ASSERT_EQ(HTTP::HTTP_SUCCESS_OK, buildConfigurationService(access, GX3_POLICY, request(), response));
    const json::Object& p = response["value"]["properties"];
    // compact() takes an object, so the array is wrapped in one before it is compared as text.
    json::Object ids;
    ids["ids"] = p["availableTargetIds"];
    EXPECT_EQ("{\"ids\":[2,3,4,6,7,8,9,10,11,12,13,14,15]}", compact(ids));
    // Only a controller of at most two virtual drives names its per-group limit.
    EXPECT_EQ(0, static_cast<const json::Number&>(p["maxLimit"]["virtualDrivePerDriveGroup"]).Value());
    // The spares are given as dedicated, global, dedicated, so the counts show that the flag is
    // read from each record and not from the first alone.
    EXPECT_EQ(1, static_cast<const json::Number&>(p["configured"]["globalHotSpare"]).Value());
    EXPECT_EQ(2, static_cast<const json::Number&>(p["configured"]["dedicatedHotSpare"]).Value());
    // More dedicated spares than the maximum: a negative count.
    EXPECT_EQ(-1, static_cast<const json::Number&>(p["configurable"]["dedicatedHotSpare"]).Value());
    // Four arrays are the maximum set by controller(), and two are configured, so two remain.
    EXPECT_EQ(2, static_cast<const json::Number&>(p["configurable"]["array"]).Value());
}

// Writes each group as name(first member):ids and a space. Naming the first member pins the order
// in which a group is written. The ids are joined without a separator, which stays readable only
// for one-digit ids: "15" means drives 1 and 5.
std::string groupSummary(const json::Array& groups)
{
    std::string text;
    for (const json::UnknownElement& group : groups) {
        const json::Object& g = group;
        text += static_cast<const json::String&>(g["groupName"]).Value() + "(" + g.begin()->name + "):";
        const json::Array& drives = g["physicalDevices"];
        for (const json::UnknownElement& d : drives) {
            text += std::to_string(static_cast<int>(static_cast<const json::Number&>(d["id"]).Value()));
        }
        text += " ";
    }
    return text;
}

TEST(GXRaidLevels, DiskGroupsOfTheFourMixingCases)
{
    // The array is held by value because the object returned by collection() ends with this
    // statement. Three drives are edge cases: 3 has the interface PCIe, 4 spells its interface
    // "Sas", and 6 has 520-byte blocks.
    const json::Array freeDrives = collection({
        driveJson(1, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 4096, 100),
        driveJson(2, "UNCONFIGURED-GOOD", "ROTATIONAL", "SATA", 512, 100),
        driveJson(3, "UNCONFIGURED-GOOD", "SSD", "PCIe", 512, 100),
        driveJson(4, "UNCONFIGURED-GOOD", "SSD", "Sas", 512, 100),
        driveJson(5, "UNCONFIGURED-GOOD", "SSD", "SATA", 4096, 100),
        driveJson(6, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 520, 100),
    })["values"];
    struct Case {
        bool ssdHdd;
        bool sataSas;
        const char* groups;
    };
    // Drive 6 appears in no group, and drive 4 counts as SAS despite its spelling. Drive 3 appears
    // only where media alone splits the groups. Groups without drives are still listed, as the
    // last case shows, and the order of groups is part of the expectation.
    const Case cases[] = {
        {true, true, "4k(groupId):15 512(groupId):24 "},
        {true, false,
         "SAS-4k(physicalDevices):1 SAS-512(physicalDevices):4 SATA-4k(physicalDevices):5 "
         "SATA-512(physicalDevices):2 "},
        {false, true,
         "HDD-4k(physicalDevices):1 SSD-512(physicalDevices):34 SSD-4k(physicalDevices):5 "
         "HDD-512(physicalDevices):2 "},
        {false, false,
         "HDD-SAS-512(physicalDevices): HDD-SAS-4k(physicalDevices):1 HDD-SATA-4k(physicalDevices): "
         "HDD-SATA-512(physicalDevices):2 SSD-SAS-4k(physicalDevices): SSD-SAS-512(physicalDevices):4 "
         "SSD-SATA-4k(physicalDevices):5 SSD-SATA-512(physicalDevices): "},
    };
    for (const Case& c : cases) {
        // A fresh zeroed record per case keeps the mix bits of one case from reaching the next.
        Bytes info(ctrlinfo::kSize, 0);
        drovex::MutableRecord r(info.data(), info.size());
        r.set(ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD, c.ssdHdd ? 1 : 0);
        r.set(ctrlinfo::kPdMixSupportAllowMixInLD, c.sataSas ? 1 : 0);
        EXPECT_EQ(c.groups,
                  groupSummary(buildDiskGroups(drovex::ConstRecord(info.data(), info.size()), freeDrives)));
    }
}

TEST(GXRaidLevels, RowsByOfferedLevelsAndAllowedPairs)
{
    Bytes info(ctrlinfo::kSize, 0);
    drovex::MutableRecord r(info.data(), info.size());
    r.set(ctrlinfo::kRaidLevelsSupported, 0x03); // RAID 0 and 1 only
    // 0x0201 splits into a minimum of 1 and a maximum of 0x20, which is 32; 0x0022 on the next
    // line gives 2 and 2. These are the minDisks and maxDisks of the first two rows.
    r.set(drovex::Field{0x760, 2}, 0x0201);
    r.set(drovex::Field{0x762, 2}, 0x0022);
    const drovex::ConstRecord record(info.data(), info.size());
    // With RAID 0 and 1 offered, a RAID 10 row is expected too. It needs at least 4 drives in even
    // number, so five free drives allow one count, 4, arranged as 2 spans of 2.
    RaidLevelChoices five = buildRaidLevels(record, 5);
    json::Object levels;
    levels["l"] = five.raidLevels;
    EXPECT_EQ(
        "{\"l\":[{\"raidId\":0,\"raidLevel\":\"0\",\"displayRaidLevel\":\"0\",\"type\":\"NORMAL\","
        "\"minDisks\":1,\"maxDisks\":32,\"isConfigurable\":true,\"isCarveable\":false,\"isSpanned\":false,"
        "\"isPhysicalDeviceCountEvenOnly\":false},{\"raidId\":1,\"raidLevel\":\"1\",\"displayRaidLevel\":"
        "\"1\",\"type\":\"NORMAL\",\"minDisks\":2,\"maxDisks\":2,\"isConfigurable\":true,\"isCarveable\":"
        "false,\"isSpanned\":false,\"isPhysicalDeviceCountEvenOnly\":true},{\"raidId\":3,\"raidLevel\":"
        "\"10\",\"displayRaidLevel\":\"10\",\"type\":\"NORMAL\",\"minDisks\":4,\"maxDisks\":16,"
        "\"isConfigurable\":true,\"isCarveable\":false,\"isSpanned\":true,\"isPhysicalDeviceCountEvenOnly\":"
        "true,\"physicalDeviceDistribution\":[{\"count\":4,\"possibleSpanCount\":[2]}]}]}",
        compact(levels));
    // Three free drives: no distribution; RAID 1E follows its odd-count bit.
    r.set(ctrlinfo::kRaidLevelsRaidLevel1E, 1);
    json::Object three;
    three["l"] = buildRaidLevels(record, 3).raidLevels;
    EXPECT_EQ(std::string::npos, compact(three).find("physicalDeviceDistribution"));
    // The odd-count bit is never set in this record, so the flag at index 2 must be true.
    const json::Array& withE = three["l"];
    EXPECT_TRUE(static_cast<const json::Boolean&>(withE[2]["isPhysicalDeviceCountEvenOnly"]).Value());

    // Case 3 with two free 512-byte HDDs: only RAID 0 on group 4.
    const json::Array freeDrives =
        collection({driveJson(1, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 512, 100),
                    driveJson(2, "UNCONFIGURED-GOOD", "ROTATIONAL", "SAS", 512, 100)})["values"];
    // SAS and SATA may now mix while SSD and HDD may not, the case whose fourth group is HDD-512.
    // Its two drives meet the minimum of RAID 0 (1) and of RAID 1 (2) but not that of RAID 10 (4),
    // hence two pairs. The levels in "five" were built before the RAID 1E bit was set, so they
    // hold no such row.
    r.set(ctrlinfo::kPdMixSupportAllowMixInLD, 1);
    json::Object allowed;
    allowed["a"] = allowedConfigurations(five, buildDiskGroups(record, freeDrives));
    EXPECT_EQ(
        "{\"a\":[{\"raidId\":0,\"groupId\":4,\"settingId\":1},{\"raidId\":1,\"groupId\":4,\"settingId\":1}]}",
        compact(allowed));
}

TEST(GXRaidLevels, SettingsProfile)
{
    // The profile is built without a controller record, so it cannot vary with the controller. Its
    // settingId of 1 is the one that the allowed pairs above refer to. Two entries break the
    // pattern: protection allows TYPE2 besides its default, and the default of powerSavingPolicy
    // is an array.
    json::Object settings;
    settings["s"] = virtualDriveSettings();
    EXPECT_EQ(
        "{\"s\":{\"settingId\":1,\"stripeSize\":{\"default\":{\"value\":64,\"unit\":\"KB\"},\"allowed\":[{"
        "\"value\":64,\"unit\":\"KB\"}]},\"initialization\":{\"default\":\"NONE\",\"allowed\":[\"NONE\"]},"
        "\"encryption\":{\"default\":\"NONE\",\"allowed\":[\"NONE\"]},\"protection\":{\"default\":\"NONE\","
        "\"allowed\":[\"NONE\",\"TYPE2\"]},\"readPolicy\":{\"default\":\"NO-READ-AHEAD\",\"allowed\":[\"NO-"
        "READ-AHEAD\"]},\"writePolicy\":{\"default\":\"WRITE-THRU\",\"allowed\":[\"WRITE-THRU\"]},"
        "\"ioCachePolicy\":{\"default\":\"DIRECT-IO\",\"allowed\":[\"DIRECT-IO\"]},\"diskCachePolicy\":{"
        "\"default\":\"DISABLED\",\"allowed\":[\"DISABLED\"]},\"accessPolicy\":{\"default\":\"READ-WRITE\","
        "\"allowed\":[\"READ-WRITE\"]},\"emulation\":{\"default\":\"DEFAULT\",\"allowed\":[\"DEFAULT\"]},"
        "\"powerSavingPolicy\":{\"default\":[\"NONE\"],\"allowed\":[\"NONE\"]}}}",
        compact(settings));
}

} // namespace
