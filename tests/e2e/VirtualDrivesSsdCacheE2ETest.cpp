// SSD-cache virtual drives end to end, over the virtual-drive creation
// fixture (VirtualDrivesCreateE2EFixture.h): the records sent, the new drive
// in the virtual-drive list and the SSD cache in use the controller counts,
// target ids without the in-use list, and a read-only session. Each test
// clears the controller's configuration before it creates.
#include "e2e/VirtualDrivesCreateE2EFixture.h"
#include "e2e/support/E2EJson.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using vdcreatee2e::controllerPath;
using vdcreatee2e::driveUri;

class VirtualDrivesSsdCacheE2E : public vdcreatee2e::VirtualDrivesCreateE2EBase {
protected:
    void SetUp() override
    {
        VirtualDrivesCreateE2EBase::SetUp();
        control("clearfaults");
    }

    // A RAID 1 SSD cache over drives 8 and 9 with the named write-back drives.
    static std::string ssdCache(int controller, const std::vector<std::string>& names)
    {
        std::string drives;
        for (std::size_t v = 0; v < names.size(); ++v) {
            drives += std::string(v ? "," : "") + "{\"name\": \"" + names[v] +
                      "\", \"type\": \"TORVANE2\", \"setting\": {\"writePolicy\": \"WRITE-BACK\"}}";
        }
        return "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": [" +
               driveUri(controller, 8) + "," + driveUri(controller, 9) +
               "], \"spanDrives\": [2]}, \"virtualDrives\": [" + drives + "]}]}";
    }

    static std::uint64_t number(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= std::uint64_t(b.at(at + i)) << (8 * i);
        }
        return value;
    }

    // The SSD cache in use as the controller's configuration service shows it.
    static double ssdCacheInUse(int controller)
    {
        json::Object service = getDocument(controllerPath(controller) + "/configurationservice");
        json::Object& size = service["value"]["properties"]["configured"]["torvaneSize"];
        EXPECT_EQ("GB", textOf(size["unit"]));
        return numberOf(size["value"]);
    }
};

TEST_F(VirtualDrivesSsdCacheE2E, TheNewDriveIsListedAsAnSsdCacheInBothArrayForms)
{
    for (int controller : {0, 1}) {
        const std::string what = "controller " + std::to_string(controller);
        clear(controller);
        EXPECT_EQ(0.0, ssdCacheInUse(controller)) << what;
        const HttpResponse created =
            full("POST", controllerPath(controller) + "/virtualdrives", ssdCache(controller, {"cache1"}));
        ASSERT_EQ(201, created.status) << what << ": " << created.body;
        json::Object answer = parse(created);
        EXPECT_EQ(0.0, numberOf(answer["status"][0]["code"])) << what;
        EXPECT_EQ("success", textOf(answer["status"][0]["description"])) << what;

        // One array of drives 8 and 9, one SSD-cache logical drive over it.
        const std::vector<std::uint8_t> sent = lastConfiguration(controller);
        const std::size_t arraySize = controller == 0 ? 288 : 544;
        const std::size_t ld = 32 + arraySize;
        ASSERT_EQ(ld + 256, sent.size()) << what;
        EXPECT_EQ(arraySize, number(sent, 6, 2)) << what;
        EXPECT_EQ("cache1", std::string(reinterpret_cast<const char*>(&sent.at(ld + 4)))) << what;
        EXPECT_EQ(1u, sent.at(ld + 0x14)) << what << ": write back";
        EXPECT_EQ(1u, sent.at(ld + 0x20)) << what;
        EXPECT_EQ(7u, sent.at(ld + 0x23)) << what;
        EXPECT_EQ(1u, sent.at(ld + 0x2F)) << what << ": the SSD-cache flag";
        const std::uint64_t spanBlocks = number(sent, ld + 0x48, 8);
        EXPECT_EQ(0u, spanBlocks % 128) << what;
        EXPECT_LE(spanBlocks, number(sent, 32, 8)) << what;

        control("sync");
        json::Object drives = getDocument(controllerPath(controller) + "/virtualdrives");
        ASSERT_EQ(1.0, numberOf(drives["count"])) << what;
        json::Object& properties = drives["values"][0]["properties"];
        EXPECT_EQ("TORVANE", textOf(properties["type"])) << what;
        EXPECT_EQ("cache1", textOf(properties["name"])) << what;
        const std::vector<vdcreatee2e::ScannedGroup> groups =
            vdcreatee2e::scannedConfiguration(getDocument, controller);
        ASSERT_EQ(1u, groups.size()) << what;
        EXPECT_EQ((std::vector<unsigned>{8, 9}), groups[0].drives) << what;
        EXPECT_EQ(1u, groups[0].targetIds.size()) << what;

        // The controller counts the cache in use in whole gigabytes of 10^9 bytes.
        const double gigabytes = std::ceil(double(spanBlocks) * 512 / 1e9);
        EXPECT_EQ(gigabytes, ssdCacheInUse(controller)) << what;
    }
}

// The controller cannot list the target ids in use: the two drives still
// get ids of their own, which the controller takes.
TEST_F(VirtualDrivesSsdCacheE2E, TwoDrivesWithoutTheInUseListGetTheirOwnTargetIds)
{
    clear(0);
    control("fail 0 0x03010100 3");
    const HttpResponse created =
        full("POST", controllerPath(0) + "/virtualdrives", ssdCache(0, {"first", "second"}));
    ASSERT_EQ(201, created.status) << created.body;
    const std::vector<std::uint8_t> sent = lastConfiguration(0);
    ASSERT_EQ(32u + 288 + 2 * 256, sent.size());
    EXPECT_EQ(0u, sent.at(32 + 288));
    EXPECT_EQ(1u, sent.at(32 + 288 + 256));
    control("clearfaults");
    control("sync");
    EXPECT_EQ(2.0, numberOf(getDocument(controllerPath(0) + "/virtualdrives")["count"]));
}

TEST_F(VirtualDrivesSsdCacheE2E, ReadOnlySessionIsRefusedAndNothingIsSent)
{
    clear(0);
    control("trace clear");
    const HttpResponse refused = readOnly("POST", controllerPath(0) + "/virtualdrives", ssdCache(0, {"c"}));
    ASSERT_EQ(403, refused.status) << refused.body;
    json::Object answer = parse(refused);
    EXPECT_EQ(5062.0, numberOf(answer["status"][0]["code"]));
    EXPECT_EQ("User does not posses sufficient permission to perform this Operation.",
              textOf(answer["status"][0]["description"]));
    EXPECT_EQ("", control("trace dump"));
}

} // namespace
