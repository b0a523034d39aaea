// The GX3 counts: the drive walk of the physical-device counts, the
// virtual-drive and drive-group counts, the cluster identifier, and the
// storage totals of the controller's drives.

#include "DocumentFixture.h"
#include "GX3Controller.h"

#include "plugins/family/common/GX3CountsSection.h"
#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/family/gx3/ControllerPluginGX.h"

#include "plugins/support/DocumentValues.h"

#include "utils/Conversion.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using bktest::toText;
using gx3test::Bytes;
using gx3test::FakeBKAccess;
using gx3test::gx3Controller;
using gx3test::parse;
using gx3test::pdInfo;
using plugins::ControllerPluginGX;

// The command status comes back through the parameter and the document as the return value, so a
// test can check a failed build's status together with the part of the document built before the
// failure.
json::Object document(FakeBKAccess& access, http::HTTPCommand::HTTPStatus_& status)
{
    ControllerPluginGX::DocumentRequest r;
    r.serverId = "abc";
    r.controllerIdText = "7";
    r.controllerId = plugins::ids::Controller(7);
    r.uriPrefix = "/veltrax/storage/bk/api/1.0";
    r.requestUri = r.uriPrefix + "/servers/abc/gx3/controllers/7";
    json::Object response;
    status = ControllerPluginGX::buildControllerDocument(access, r, response);
    return response;
}

// The reference points into the caller's response, so that response must outlive it: keep the
// document in a named variable before taking its properties.
const json::Object& properties(const json::Object& response)
{
    return response["value"]["properties"];
}

// For counts, which are held as json::Number. The codes in "status" are held as json::UInt64 in
// these documents, so the tests read those with their own cast.
double numberOf(const json::UnknownElement& element)
{
    return static_cast<const json::Number&>(element).Value();
}

// The fake logs each call as "name:id", so the log shows which list entries were looked up. Entry
// 32 is passed over before its record is read, while device 8 has to be read before the walk can
// tell what it is.
TEST(GX3Counts, EnclosureEntryIsNeitherReadNorCounted)
{
    FakeBKAccess access = gx3Controller();
    http::HTTPCommand::HTTPStatus_ status;
    document(access, status);
    EXPECT_EQ(status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_FALSE(access.called("getPhysicalDeviceInfo:32"));
    EXPECT_TRUE(access.called("getPhysicalDeviceInfo:8"));
}

// The walk stops at the first drive it can't read. Drive 6 answers 3, whose error text "0x11002"
// becomes the numeric status code, and drive 7 is never asked for. "deviceInterfaces" is written
// before the counts and stays; "physicalDevicesCount" is left out altogether rather than given
// half counted.
TEST(GX3Counts, DriveRecordFailureEndsWithTheCommandStatusAndKeepsTheDocumentSoFar)
{
    FakeBKAccess access = gx3Controller();
    access.drives[6].status = 3;
    access.errorTexts[3] = "0x11002";
    http::HTTPCommand::HTTPStatus_ status;
    json::Object response = document(access, status);
    EXPECT_EQ(status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
    EXPECT_EQ(static_cast<const json::UInt64&>(response["status"][0]["code"]).Value(), 0x11002u);
    const json::Object& p = properties(response);
    EXPECT_NE(p.Find("deviceInterfaces"), p.end());
    EXPECT_EQ(p.Find("physicalDevicesCount"), p.end());
    EXPECT_FALSE(access.called("getPhysicalDeviceInfo:7"));
}

// No error text is set for status 4 here, and the answer carries the general code 1.
TEST(GX3Counts, DriveListFailureEndsWithTheCommandStatus)
{
    FakeBKAccess access = gx3Controller();
    access.answers["getPhysicalDevicesList"].status = 4;
    http::HTTPCommand::HTTPStatus_ status;
    json::Object response = document(access, status);
    EXPECT_EQ(status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
    EXPECT_EQ(static_cast<const json::UInt64&>(response["status"][0]["code"]).Value(), 1u);
}

TEST(GX3Counts, ListCountBeyondItsBlockReadsOnlyTheEntriesPresent)
{
    FakeBKAccess access = gx3Controller();
    Bytes& list = access.answers["getPhysicalDevicesList"].record;
    // Of the entries present, 32 is skipped and 4, 5, 6 and 7 make the total of 4. Drive 4 is the
    // configured one and 6 the JBOD. Drive 5 is unconfigured good but foreign, so "unconfigured"
    // stays 0; with device 8 it makes "foreign" 2.
    list[4] = 200; // count far beyond the six entries the block holds
    http::HTTPCommand::HTTPStatus_ status;
    json::Object response = document(access, status);
    EXPECT_EQ(status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_EQ(toText(properties(response)["physicalDevicesCount"]["disk"]),
              toText(parse(R"({"total": 4, "configured": 1, "unconfigured": 0, "jbod": 1, "epd": 0,)"
                           R"( "foreign": 2, "importable": 0, "nonImportable": 0, "brokenMirror": 0})")));
}

TEST(GX3Counts, MissingChildrenGiveZeroCountsAndMoreDegradedThanPresentGoesNegative)
{
    FakeBKAccess access = gx3Controller();
    // These two answers feed the enclosure and backplane counts and the drive-group counts.
    // Without them the members are still written, with zeros, and the request succeeds.
    access.children.erase("/controller/7/physicaldevices");
    access.children.erase("/servers/abc/controllers/7/drivegroups");
    // Optimal is what remains of the total after degraded and offline are taken away: 1 - 2 - 1 =
    // -2. The result is signed and not held at zero.
    Bytes& info = access.answers["getControllerInfo"].record;
    info[0x5C0] = 1;
    info[0x5C2] = 2;
    info[0x5C4] = 1;
    http::HTTPCommand::HTTPStatus_ status;
    json::Object response = document(access, status);
    EXPECT_EQ(status, http::HTTPCommand::HTTP_SUCCESS_OK);
    const json::Object& p = properties(response);
    EXPECT_EQ(numberOf(p["physicalDevicesCount"]["enclosure"]), 0);
    EXPECT_EQ(numberOf(p["physicalDevicesCount"]["backPlane"]), 0);
    EXPECT_EQ(toText(p["virtualDrivesCount"]),
              toText(parse(R"({"total": 1, "optimal": -2, "degraded": 2, "offline": 1})")));
    EXPECT_EQ(toText(p["driveGroupsCount"]),
              toText(parse(R"({"total": 0, "optimal": 0, "degraded": 0, "offline": 0})")));
}

// Each byte gives two lowercase hex digits, except 0xFF, which is left out wherever it stands: 01
// AB FF 00 gives "01ab00". A zero byte is kept, and an identifier of nothing but 0xFF gives an
// empty text.
TEST(GX3Counts, ClusterIdText)
{
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {{0x01, 0xAB, 0xFF, 0x00}, "01ab00"},
        {{0xFF, 0xFF}, ""},
        {{0x10, 0x0F, 0xF0}, "100ff0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plugins::gx3::clusterIdText(c.first.data(), c.first.size()), c.second);
    }
}

// A drive list answer of `count` with one element per device id.
json::Object driveList(int count, const std::vector<int>& ids)
{
    // `count` is written as given and not derived from `ids`, so a test can make the two disagree.
    std::string values;
    for (int id : ids) {
        values += (values.empty() ? "" : ", ") + std::string(R"({"properties": {"deviceId": )") +
                  std::to_string(id) + "}}";
    }
    return parse("{\"count\": " + std::to_string(count) + ", \"values\": [" + values + "]}");
}

// Not the key of the physical-devices summary, "/controller/7/physicaldevices": the fake keeps the
// two answers apart, and the storage totals read this one.
const char* const DRIVES_PATH = "/servers/abc/controllers/7/physicalDevices";

// Returns 0 on success, otherwise the HTTP status of the failure, such as the 404 or 500 checked
// below.
int storage(FakeBKAccess& access, json::Object& out)
{
    return plugins::gx3::getStorageCounts(access, out, "/self", 7, "abc");
}

TEST(GX3StorageCounts, SumsUsedFreeAndDriveCounts)
{
    FakeBKAccess access;
    access.children[DRIVES_PATH] = driveList(4, {1, 2, 3, 4});
    // The second value of each pair is the status the read answers. Drives in state 24 count as
    // used, 100 + 100 blocks; those in state 0 are free. Drive 4 has 1,000,000 blocks of 4096
    // bytes, which are 8,000,000 of 512, so the total is 100 + 100 + 50 + 8,000,000.
    access.drives[1] = {pdInfo(24, 100), 0};
    access.drives[2] = {pdInfo(24, 100), 0};
    access.drives[3] = {pdInfo(0, 50), 0};
    access.drives[4] = {pdInfo(0, 1000000, true, 4096), 0}; // foreign, 4096-byte blocks
    json::Object out;
    EXPECT_EQ(storage(access, out), 0);
    // used 200 blocks, total 8,000,250 blocks
    json::Object expected;
    // The expected sizes go through the same conversion as the document, so these checks are about
    // the block sums and not about rounding or the choice of unit.
    auto size = [](std::uint64_t blocks) {
        double value = 0;
        std::string unit;
        utils::Conversion::convertSizeInBlocksToSuitableUnits(blocks, value, unit);
        return toText(plugins::support::sizeObject(value, unit));
    };
    const json::Object& s = out["storage"];
    EXPECT_EQ(toText(s["total"]), size(8000250));
    EXPECT_EQ(toText(s["usable"]), size(8000050));
    EXPECT_EQ(toText(s["used"]), size(200));
    EXPECT_EQ(toText(s["cache"]), size(8000250));
    EXPECT_EQ(toText(s["free"]), size(8000050));
    // Drive 4 is in state 0 like drive 3 but counts as foreign only, which leaves one unconfigured
    // drive.
    EXPECT_EQ(numberOf(out["foreignPDCount"]), 1);
    EXPECT_EQ(numberOf(out["unconfiguredPhysicalDiskCount"]), 1);
}

TEST(GX3StorageCounts, SumsAbove32Bits)
{
    FakeBKAccess access;
    access.children[DRIVES_PATH] = driveList(2, {1, 2});
    access.drives[1] = {pdInfo(24, 0x300000000ULL, false, 4096), 0};
    access.drives[2] = {pdInfo(24, 0x100000000ULL), 0};
    json::Object out;
    EXPECT_EQ(storage(access, out), 0);
    double value = 0;
    std::string unit;
    // 0x300000000 blocks of 4096 bytes are 0x1800000000 of 512, and with the second drive
    // 0x1900000000. The low 32 bits of both drive sizes are zero, so a sum cut to 32 bits would
    // show as 0. Both drives are used, hence nothing is free.
    utils::Conversion::convertSizeInBlocksToSuitableUnits(0x300000000ULL * 8 + 0x100000000ULL, value, unit);
    EXPECT_EQ(toText(out["storage"]["total"]), toText(plugins::support::sizeObject(value, unit)));
    utils::Conversion::convertSizeInBlocksToSuitableUnits(0, value, unit);
    EXPECT_EQ(toText(out["storage"]["free"]), toText(plugins::support::sizeObject(value, unit)));
}

TEST(GX3StorageCounts, FailedDriveReadWritesStatusAndNoStorage)
{
    FakeBKAccess access;
    access.children[DRIVES_PATH] = driveList(3, {1, 2, 3});
    access.drives[1] = {pdInfo(24, 100), 0};
    // Drive 1 has been added up by the time drive 2 fails, but its sum is dropped: "storage" is
    // written only after the whole list has been read.
    access.drives[2] = {pdInfo(24, 100), 9};
    json::Object out;
    EXPECT_EQ(storage(access, out), 500);
    EXPECT_EQ(out.Find("storage"), out.end());
    EXPECT_EQ(static_cast<const json::UInt64&>(out["status"][0]["code"]).Value(), 1u);
    EXPECT_FALSE(access.called("getPhysicalDeviceInfo:3"));
}

TEST(GX3StorageCounts, ValuesShorterThanCountStopAtTheArrayEnd)
{
    FakeBKAccess access;
    access.children[DRIVES_PATH] = driveList(5, {1});
    access.drives[1] = {pdInfo(0, 100), 0};
    json::Object out;
    EXPECT_EQ(storage(access, out), 0);
    // The whole call log is compared, so a read for any of the four elements that "count" promises
    // and "values" lacks would fail here.
    EXPECT_EQ(access.calls, (std::vector<std::string>{"getPhysicalDeviceInfo:1"}));
    EXPECT_EQ(numberOf(out["unconfiguredPhysicalDiskCount"]), 1);
}

// The fake has no drive list, so the child request answers 404. That status is handed on, and
// `out` gets not even a "status" member, unlike after a failed drive read.
TEST(GX3StorageCounts, DriveListFailureWritesNothing)
{
    FakeBKAccess access;
    json::Object out;
    EXPECT_EQ(storage(access, out), 404);
    EXPECT_TRUE(out.Empty());
}

} // namespace
