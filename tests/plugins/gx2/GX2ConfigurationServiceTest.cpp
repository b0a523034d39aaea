// The GX2 configuration service is the GX-line service with the GX2
// policy: what differs from the GX3 service, on an empty controller.

#include "DocumentFixture.h"
#include "FakeConfigurationAccess.h"
#include "GX3Controller.h"

#include "plugins/family/common/GXConfigurationService.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plugins::gx;
using namespace plugins::model;
using HTTP = http::HTTPCommand;

// A controller without arrays, virtual drives or drives.
gx3test::FakeConfigurationAccess emptyController(std::uint8_t maxVirtualDrives, std::uint8_t perGroup)
{
    gx3test::FakeConfigurationAccess access;
    drovex::MutableRecord r(access.ctrlInfo.data(), access.ctrlInfo.size());
    // Both limits go into the controller record itself, so two policies given the same pair of
    // numbers can differ in nothing but how they use them.
    r.set(drovex::ctrlinfo::kMaxLDs, maxVirtualDrives);
    r.set(drovex::ctrlinfo::kMaxLdsPerArray, perGroup);
    // A zeroed header with nothing behind it stands for a configuration without entries. It must
    // still state its own length, so the size is written once the buffer exists.
    access.config.assign(drovex::configdata::kHeaderSize, 0);
    drovex::MutableRecord(access.config.data(), access.config.size())
        .set(drovex::configdata::kSize, access.config.size());
    access.drives = gx3test::parse(R"({"values": [], "count": 0})");
    return access;
}

ConfigurationServiceRequest request()
{
    ConfigurationServiceRequest r;
    r.serverId = "abc";
    r.controllerText = "7";
    r.uriPrefix = "/veltrax/storage/bk/api/1.0";
    r.requestUri = r.uriPrefix + "/servers/abc/gx2/controller/7/configurationservice";
    return r;
}

// Builds the whole document under the given policy and picks one number out of it. The cast relies
// on the member being stored as a json::Number.
double perGroupLimit(const ConfigurationServicePolicy& policy, std::uint8_t maxVirtualDrives,
                     std::uint8_t perGroup)
{
    gx3test::FakeConfigurationAccess access = emptyController(maxVirtualDrives, perGroup);
    json::Object response;
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, buildConfigurationService(access, policy, request(), response));
    return static_cast<const json::Number&>(
               response["value"]["properties"]["maxLimit"]["virtualDrivePerDriveGroup"])
        .Value();
}

// GX2 reports the per-group value as the record holds it. GX3 does so for a maximum of 2 but gives
// 0 for 64 and for 0: with 64 and 16 the answers are 0 and 16.
TEST(GX2ConfigurationService, VirtualDrivesPerDriveGroupWhateverTheMaximum)
{
    struct Case {
        std::uint8_t maxVirtualDrives;
        std::uint8_t perGroup;
        double gx3;
        double gx2;
    };
    for (const Case& c : std::vector<Case>{{64, 16, 0, 16}, {2, 1, 1, 1}, {0, 3, 0, 3}}) {
        EXPECT_EQ(perGroupLimit(GX3_POLICY, c.maxVirtualDrives, c.perGroup), c.gx3)
            << int(c.maxVirtualDrives);
        EXPECT_EQ(perGroupLimit(GX2_POLICY, c.maxVirtualDrives, c.perGroup), c.gx2)
            << int(c.maxVirtualDrives);
    }
}

TEST(GX2ConfigurationService, SameDocumentAsGX3ForAGXLineControllerAndTheSameFailure)
{
    // With a maximum of 2 and one per group both policies give the limit 1, so the complete texts
    // can be equal. With 64 and 16 they would differ in that member.
    gx3test::FakeConfigurationAccess gx3 = emptyController(2, 1);
    gx3test::FakeConfigurationAccess gx2 = emptyController(2, 1);
    json::Object gx3Response;
    json::Object gx2Response;
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, buildConfigurationService(gx3, GX3_POLICY, request(), gx3Response));
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, buildConfigurationService(gx2, GX2_POLICY, request(), gx2Response));
    EXPECT_EQ(bktest::toText(gx3Response), bktest::toText(gx2Response));

    // The same access now fails its drive request. The result goes into a new object, so the text
    // compared holds the status entry alone, with nothing left over from gx2Response.
    gx2.drivesStatus = HTTP::HTTP_SERVER_ERROR_INTERNAL;
    json::Object failed;
    EXPECT_EQ(HTTP::HTTP_SERVER_ERROR_INTERNAL,
              buildConfigurationService(gx2, GX2_POLICY, request(), failed));
    EXPECT_EQ(
        bktest::toText(failed),
        bktest::toText(gx3test::parse(
            R"({"status": [{"code": 1, "description": "get physical devices collection api call failed"}]})")));
}

} // namespace
