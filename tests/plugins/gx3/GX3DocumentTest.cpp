// The GX3 controller document over hand-built records: the whole document
// in member order, the tolerated failures and the failure that ends it.

#include "DocumentFixture.h"
#include "GX3Controller.h"

#include "plugins/family/gx3/ControllerPluginGX.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bktest {
namespace {

using gx3test::gx3Controller;
using gx3test::parse;
using gx3test::sameTextAsTree;
using plugins::ControllerPluginGX;

// Written without the URI prefix: child resources are asked for by this short path, while the
// request body sent along names the full URI.
const char* const HEALTH_PATH = "/servers/abc/controllers/7/health";

// Returns a fresh copy each time, so a test can alter one field, as the text test does with
// `valueTextDepth`, without touching the others.
ControllerPluginGX::DocumentRequest request()
{
    ControllerPluginGX::DocumentRequest r;
    r.serverId = "abc";
    r.controllerIdText = "7";
    r.controllerId = plugins::ids::Controller(7);
    r.uriPrefix = "/veltrax/storage/bk/api/1.0";
    r.requestUri = r.uriPrefix + "/servers/abc/gx3/controllers/7";
    return r;
}

// Holds the response itself. What properties() returns points into it, so a Built must stay alive
// while its properties are looked at.
struct Built {
    json::Object response;
    http::HTTPCommand::HTTPStatus_ status;
};

// The access is taken by reference so that its log of calls and child requests can be checked
// after the build.
Built build(FakeBKAccess& access)
{
    Built b;
    b.status = ControllerPluginGX::buildControllerDocument(access, request(), b.response);
    return b;
}

const json::Object& properties(const json::Object& response)
{
    return response["value"]["properties"];
}

TEST(GX3ControllerDocument, WholeDocumentInOutlineOrderWithoutStatus)
{
    FakeBKAccess access = gx3Controller();
    Built b = build(access);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_TRUE(matchesFixture(b.response, "gx3-controller-document.json"));
    // Guards the two reads of element 0 below: indexing an empty vector is undefined.
    ASSERT_FALSE(access.childPaths.empty());
    // The health resource is the first child asked for. It belongs to the general controller path,
    // so neither the path nor the "uri" in its request has the "/gx3" part of the document's own
    // URI.
    EXPECT_EQ(access.childPaths[0], HEALTH_PATH);
    EXPECT_EQ(toText(access.childRequests[0]),
              toText(parse(R"({"uri": "/veltrax/storage/bk/api/1.0/servers/abc/controllers/7",)"
                           R"( "type": "CONTROLLER", "details": true})")));
}

TEST(GX3ControllerDocument, OtherMaxLogicalDrivesIsZQAndNoPortGivesEmptySasAddress)
{
    FakeBKAccess access = gx3Controller();
    Bytes& info = record(access, "getControllerInfo");
    // The subtype hangs on this one byte: 64 gives "ZQ".
    info[0x53F] = 64;
    // With no port there is no address to show, yet "sasAddress" is still written, as an empty
    // text.
    info[0x27] = 0;
    Built b = build(access);
    const json::Object& p = properties(b.response);
    EXPECT_EQ(json::String(p["subType"]).Value(), "ZQ");
    EXPECT_EQ(json::String(p["sasAddress"]).Value(), "");
}

// Three separate sources fail at once, and none of them ends the document or adds a "status". The
// "pci" member is still written in full, and "health" becomes an empty object instead of going
// missing.
TEST(GX3ControllerDocument, ToleratedFailuresKeepTheDocument)
{
    FakeBKAccess access = gx3Controller();
    access.answers["getPCIInfo"].status = 5;
    access.answers["getMfcDefaults"].status = 5;
    access.children.clear(); // the health resource answers 404
    Built b = build(access);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    const json::Object& p = properties(b.response);
    EXPECT_EQ(toText(p["pci"]),
              toText(parse(R"({"bus": 3, "device": 3, "function": 3, "vendorId": "0x1000",)"
                           R"( "deviceId": "0x00af", "subVendorId": "0x1028", "subDeviceId": "0x1f4d",)"
                           R"( "chipRevision": "C0"})")));
    EXPECT_EQ(toText(p["health"]), "{}");
    EXPECT_EQ(b.response.Find("status"), b.response.end());
}

TEST(GX3ControllerDocument, NoHostInterfaceMemberWithoutFlagsOrKnownSpeeds)
{
    FakeBKAccess access = gx3Controller();
    Bytes& info = record(access, "getControllerInfo");
    // No flag is set in the byte at 0x20, and 4 and 9 in the next two name no known speed. The
    // member is then left out, not written empty.
    info[0x20] = 0;
    info[0x21] = 4;
    info[0x22] = 9;
    Built b = build(access);
    const json::Object& p = properties(b.response);
    EXPECT_EQ(p.Find("hostInterface"), p.end());
}

TEST(GX3ControllerDocument, LaneInformationReplacesTheDeviceInterface)
{
    struct Case {
        int status;
        std::uint32_t lanes;
        std::uint8_t code;
        std::string expected;
    };
    // A single entry stands for the lanes, whether the first byte says 2 or 8, and the code picks
    // its speed text: 4 gives "8GT" and 0 "UNKNOWN". With 1 in the first byte, or when the command
    // fails, the list is empty; it doesn't fall back to the interfaces of the controller record.
    const std::vector<Case> cases = {
        {0, 2, 4, R"([{"type": "PCIe", "maxLinkSpeed": "8GT"}])"},
        {0, 8, 0, R"([{"type": "PCIe", "maxLinkSpeed": "UNKNOWN"}])"},
        {0, 2, 3, R"([{"type": "PCIe", "maxLinkSpeed": "SATA"}])"}, // no lane text: the type text
        {0, 1, 4, "[]"},
        {5, 4, 4, "[]"},
    };
    for (const Case& c : cases) {
        FakeBKAccess access = gx3Controller();
        Bytes& info = record(access, "getControllerInfo");
        // This bit in the controller record is what makes the document ask for the lane
        // connections. The answer's first byte and the code at offset 20 are the two that the
        // cases vary.
        info[0x848] = 0x10;
        Bytes lanes(drovex::laneconnections::kSize, 0);
        lanes[0] = static_cast<std::uint8_t>(c.lanes);
        lanes[20] = c.code;
        access.answers["getLaneConnections"] = {lanes, c.status};
        Built b = build(access);
        // The array is wrapped in an object because parse() yields objects, so both sides are
        // compared as the same kind of text.
        json::Object actual;
        actual["deviceInterfaces"] = properties(b.response)["deviceInterfaces"];
        EXPECT_EQ(toText(actual), toText(parse("{\"deviceInterfaces\": " + c.expected + "}")))
            << c.lanes << " lanes, code " << int(c.code) << ", status " << c.status;
    }
}

TEST(GX3ControllerDocument, ControllerInfoFailureEndsWithTheFrameAndANonZeroCode)
{
    struct Case {
        std::string errorText;
        std::uint64_t expectedCode;
    };
    // An unmapped library status ("Error") answers code 1 "failure", never 0.
    for (const Case& c : std::vector<Case>{{"Error", 1}, {"0x0", 1}}) {
        FakeBKAccess access = gx3Controller();
        access.answers["getControllerInfo"].status = 77;
        access.errorTexts[77] = c.errorText;
        Built b = build(access);
        EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
        const json::Array& status = b.response["status"];
        ASSERT_EQ(status.Size(), 1u);
        const json::Object& first = status[0];
        EXPECT_EQ(static_cast<const json::UInt64&>(first["code"]).Value(), c.expectedCode) << c.errorText;
        EXPECT_EQ(static_cast<const json::String&>(first["description"]).Value(), "failure");
        const json::Object& p = properties(b.response);
        // What comes from the request, such as the display id, is already in place when the record
        // read fails. Members taken from the record are missing, and no further command is sent.
        EXPECT_EQ(json::String(p["displayId"]).Value(), "7");
        EXPECT_EQ(p.Find("productName"), p.end());
        EXPECT_FALSE(access.called("getPCIInfo"));
    }
}

TEST(GX3ControllerDocument, ValueWrittenAsTextGivesTheBytesOfTheTree)
{
    // `setUp` changes a fresh controller before each build, and `status` is what every build of
    // the case must answer, however its value is written.
    struct Case {
        const char* name;
        std::function<void(FakeBKAccess&)> setUp;
        http::HTTPCommand::HTTPStatus_ status;
    };
    // The cases end the build at different points, because the text writer has to close "value"
    // properly wherever it stops and still put "status" after it.
    const std::vector<Case> cases = {
        {"whole, no storage size", [](FakeBKAccess&) {}, http::HTTPCommand::HTTP_SUCCESS_OK},
        {"whole, with the storage of the drive list",
         [](FakeBKAccess& access) {
             access.children["/servers/abc/controllers/7/physicalDevices"] =
                 parse(R"({"count": 1, "values": [{"properties": {"deviceId": 4}}]})");
         },
         http::HTTPCommand::HTTP_SUCCESS_OK},
        // Ended after the ids, "status" after "value".
        {"no record", [](FakeBKAccess& access) { access.answers["getControllerInfo"].status = 77; },
         http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL},
        // Ended in the counts, after the interfaces.
        {"unreadable drive", [](FakeBKAccess& access) { access.drives[5].status = 12; },
         http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL},
    };
    for (const Case& c : cases) {
        // The callback runs once for each way of writing the value. It makes its own controller
        // every time, so no build sees records or a call log left by the one before.
        EXPECT_TRUE(sameTextAsTree([&](int valueTextDepth) {
            FakeBKAccess access = gx3Controller();
            c.setUp(access);
            ControllerPluginGX::DocumentRequest r = request();
            r.valueTextDepth = valueTextDepth;
            json::Object response;
            // EXPECT and not ASSERT: the lambda returns a value, and a GoogleTest ASSERT can only
            // return from a void function.
            EXPECT_EQ(ControllerPluginGX::buildControllerDocument(access, r, response), c.status) << c.name;
            return response;
        })) << c.name;
    }
}

} // namespace
} // namespace bktest
