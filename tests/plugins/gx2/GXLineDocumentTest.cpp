// The GX2 and ZQ controller documents over the hand-built records of the
// GX3 test controller: the whole documents in member order, the ZQ
// differences, the GX2 lane form, and the failures that end a document.

#include "DocumentFixture.h"
#include "GX3Controller.h"

#include "plugins/family/common/GXLineDocument.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace bktest {
namespace {

using gx3test::gx3Controller;
using gx3test::parse;
using gx3test::sameTextAsTree;
using plugins::gx2::buildDocument;
using plugins::gx2::DocumentRequest;
using plugins::gx2::GenerationLookup;
using plugins::gx3::DocumentLine;

const char* const PREFIX = "/veltrax/storage/bk/api/1.0";

// The id is given twice, as text and as a typed value, and the two must name the same controller.
// The request URI is put together from the prefix, so a test that changes the prefix changes both.
DocumentRequest request(const std::string& prefix = PREFIX)
{
    DocumentRequest r;
    r.serverId = "abc";
    r.controllerIdText = "7";
    r.controllerId = plugins::ids::Controller(7);
    r.uriPrefix = prefix;
    r.requestUri = r.uriPrefix + "/servers/abc/gx2/controller/7";
    return r;
}

// Stands in for the lookup of the controller's generation. The name is captured by value, so the
// returned function can outlive the arguments. When the generation is not known, the output string
// is left untouched and the result is false.
GenerationLookup generation(const std::string& name, bool known = true)
{
    return [name, known](std::string& out) {
        if (known) {
            out = name;
        }
        return known;
    };
}

struct Built {
    json::Object response;
    http::HTTPCommand::HTTPStatus_ status;
};

// Runs one build with a fresh response and keeps the status beside it. The access is taken by
// reference, so a test prepares its records and failures first and then builds.
Built build(FakeBKAccess& access, DocumentLine line, const GenerationLookup& lookup = generation("GX3"),
            const std::string& prefix = PREFIX)
{
    Built b;
    b.status = buildDocument(access, line, lookup, request(prefix), b.response);
    return b;
}

// Returns a reference into the response, so the response has to outlive it. Tests that pass a
// temporary Built copy the result into a json::Object within the same statement.
const json::Object& properties(const json::Object& response)
{
    return response["value"]["properties"];
}

// Puts the one member into an object of its own, so that the text compared carries the member's
// name as well as its value, in the same form that canonical gives the expected text.
std::string member(const json::Object& object, const std::string& name)
{
    json::Object wrapper;
    wrapper[name] = object[name];
    return toText(wrapper);
}

// The text toText gives the JSON of `text`.
std::string canonical(const std::string& text)
{
    // Expected texts pass through the same parser and writer as the results, so spaces in a
    // literal do not matter, while the order of the members does.
    return toText(parse(text));
}

// The GX3 test controller with a serial number.
FakeBKAccess fixtureController()
{
    FakeBKAccess access = gx3Controller();
    // This is a reference to the record held by the access, so the serial number written through
    // it is part of the controller that is returned.
    Bytes& info = record(access, "getControllerInfo");
    drovex::MutableRecord(info.data(), info.size()).setText(drovex::ctrlinfo::kSerialNo, "SV00112233");
    return access;
}

TEST(GXLineControllerDocument, WholeGX2DocumentStatusFirstInMemberOrder)
{
    FakeBKAccess access = fixtureController();
    Built b = build(access, DocumentLine::GX2);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_TRUE(matchesFixture(b.response, "gx2-controller-document.json"));
}

// The controller is the same one as for the GX2 document, so the two fixture files differ by the
// document line and not by the records behind them.
TEST(GXLineControllerDocument, WholeZQDocumentOfAGX3ControllerInMemberOrder)
{
    FakeBKAccess access = fixtureController();
    Built b = build(access, DocumentLine::ZQ);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SUCCESS_OK);
    EXPECT_TRUE(matchesFixture(b.response, "zq-controller-document.json"));
}

// For GX2 the type stays GX and the subtype follows the maximum of virtual drives in the record,
// whatever the lookup says. For ZQ a maximum of 0 or 64 gives ZQ for both texts. With a maximum of
// 2 the subtype is the generation the lookup found, or GX2 when it found none.
TEST(GXLineControllerDocument, TypeAndSubTypeByLineAndGeneration)
{
    struct Case {
        DocumentLine line;
        std::uint8_t maxLds;
        GenerationLookup lookup;
        std::string type;
        std::string subType;
    };
    const std::vector<Case> cases = {
        {DocumentLine::GX2, 2, generation("GX2"), "GX", "GX3"}, // the record alone decides
        {DocumentLine::GX2, 64, generation("GX3"), "GX", "ZQ"},
        {DocumentLine::ZQ, 2, generation("GX3"), "GX", "GX3"},
        {DocumentLine::ZQ, 2, generation("GX2"), "GX", "GX2"},
        {DocumentLine::ZQ, 2, generation("", false), "GX", "GX2"},
        {DocumentLine::ZQ, 0, generation("GX3"), "ZQ", "ZQ"},
        {DocumentLine::ZQ, 64, generation("GX3"), "ZQ", "ZQ"},
    };
    for (const Case& c : cases) {
        FakeBKAccess access = gx3Controller();
        // The maximum is a single byte of the controller record, so it can be written in place
        // without a record view.
        record(access, "getControllerInfo")[0x53F] = c.maxLds;
        Built b = build(access, c.line, c.lookup);
        const json::Object& p = properties(b.response);
        EXPECT_EQ(json::String(p["type"]).Value(), c.type) << int(c.maxLds);
        EXPECT_EQ(json::String(p["subType"]).Value(), c.subType) << int(c.maxLds);
    }
}

TEST(GXLineControllerDocument, ZQDifferencesFromTheGX2Document)
{
    // Two equal controllers, one for each line, so a difference between the documents can come
    // from the line alone.
    FakeBKAccess gx2Access = gx3Controller();
    FakeBKAccess zqAccess = gx3Controller();
    // The response is a temporary that ends with this statement, so the properties are copied out
    // of it and not bound by reference.
    const json::Object gx2 = properties(build(gx2Access, DocumentLine::GX2).response);
    const json::Object zq = properties(build(zqAccess, DocumentLine::ZQ).response);
    // Support: power saving first and the protection types last in ZQ only.
    EXPECT_EQ(member(gx2, "support"),
              canonical(R"({"support":{"emergencySpare":true,"onlineReset":true,"shieldState":true,)"
                        R"("security":{"LKM":false,"EKM":false},"revertibleHotSpare":true}})"));
    EXPECT_EQ(
        member(zq, "support"),
        canonical(R"({"support":{"powerSaving":false,"emergencySpare":true,"onlineReset":true,)"
                  R"("shieldState":true,"security":{"LKM":false,"EKM":false},"revertibleHotSpare":true,)"
                  R"("protectionTypes":["NONE"]}})"));
    // Cluster only in GX2; virtual drives per drive group never in ZQ.
    EXPECT_NE(gx2.Find("cluster"), gx2.end());
    EXPECT_EQ(zq.Find("cluster"), zq.end());
    // Both records hold the same per-group limit: GX2 passes on the 16, while ZQ writes the member
    // with 0 and does not leave it out.
    EXPECT_EQ(json::Number(json::Object(gx2["maxLimit"])["virtualDrivePerDriveGroup"]).Value(), 16);
    EXPECT_EQ(json::Number(json::Object(zq["maxLimit"])["virtualDrivePerDriveGroup"]).Value(), 0);
}

// GX2 takes the address from the manufacturing defaults when that command succeeds. When it fails,
// the address of the controller record is used, provided there is a host port, and otherwise the
// text is empty. ZQ ignores the defaults: its two cases have them available, yet the answer
// depends on the host ports alone.
TEST(GXLineControllerDocument, SasAddressFromManufacturingDefaultsOnlyInGX2)
{
    struct Case {
        DocumentLine line;
        int mfcStatus;
        std::uint8_t hostPorts;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {DocumentLine::GX2, 0, 0, "0x500605b0000abcde"},
        {DocumentLine::GX2, 5, 0, ""},
        {DocumentLine::GX2, 5, 1, "0x500605b00a1b2c3d"},
        {DocumentLine::ZQ, 0, 1, "0x500605b00a1b2c3d"},
        {DocumentLine::ZQ, 0, 0, ""},
    };
    for (const Case& c : cases) {
        FakeBKAccess access = gx3Controller();
        record(access, "getControllerInfo")[0x27] = c.hostPorts;
        Bytes& mfc = record(access, "getMfcDefaults");
        // The address is stored as a 64-bit number and expected as lower-case hexadecimal after
        // 0x. It differs from the address in the controller record, so the expected text shows
        // which source was used.
        drovex::MutableRecord(mfc.data(), mfc.size())
            .set(drovex::mfcdefaults::kSasAddress, 0x500605B0000ABCDEULL);
        // The record stays filled even when the status is 5. A build that looked at the bytes
        // without checking the status would therefore give the wrong address.
        access.answers["getMfcDefaults"].status = c.mfcStatus;
        Built b = build(access, c.line);
        EXPECT_EQ(json::String(properties(b.response)["sasAddress"]).Value(), c.expected)
            << int(c.line) << " mfc " << c.mfcStatus << " ports " << int(c.hostPorts);
    }
}

// With lane data the rate stands under "type" and the constant PCIe under "maxLinkSpeed". Eight
// lanes still give one entry. A single lane or a failed lane command gives an empty list, and the
// texts of the controller record do not take its place.
TEST(GXLineControllerDocument, LaneDataNamesTheRateAsTheType)
{
    struct Case {
        int status;
        std::uint32_t lanes;
        std::uint8_t code;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, 8, 4, R"([{"type":"8GT","maxLinkSpeed":"PCIe"}])"},
        {0, 2, 0, R"([{"type":"UNKNOWN","maxLinkSpeed":"PCIe"}])"},
        {0, 2, 3, R"([{"type":"SATA","maxLinkSpeed":"PCIe"}])"}, // no lane text: the protocol text
        {0, 1, 4, "[]"},
        {5, 4, 4, "[]"},
    };
    for (DocumentLine line : {DocumentLine::GX2, DocumentLine::ZQ}) {
        for (const Case& c : cases) {
            FakeBKAccess access = gx3Controller();
            record(access, "getControllerInfo")[0x848] = 0x10;
            // The record is zero apart from the number of lanes, which fits into its first byte,
            // and the code at offset 20 that selects the rate text.
            Bytes lanes(drovex::laneconnections::kSize, 0);
            lanes[0] = static_cast<std::uint8_t>(c.lanes);
            lanes[20] = c.code;
            // Replaces record and status together. In the last case the lanes are filled in but
            // the status is 5, so the status must be what empties the list.
            access.answers["getLaneConnections"] = {lanes, c.status};
            Built b = build(access, line);
            EXPECT_EQ(member(properties(b.response), "deviceInterfaces"),
                      canonical("{\"deviceInterfaces\":" + c.expected + "}"))
                << c.lanes << " lanes, code " << int(c.code) << ", status " << c.status;
        }
    }
}

// When interface bits are set, they give one entry even if there are two of them, and its speed
// runs both texts together: 0x44 gives 1.5G and 6G as "1.5G6G". Without bits the generation byte
// names the type, 0 as GEN1 and 1 as GEN2, and the speed is empty. The last case sets both, and
// the bits win.
TEST(GXLineControllerDocument, DeviceInterfaceTextsWithoutLaneData)
{
    struct Case {
        std::uint8_t bits;
        std::uint8_t generation;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0x0A, 0, R"([{"type":"SATA","maxLinkSpeed":"3G3G"}])"},
        {0x00, 0, R"([{"type":"GEN1","maxLinkSpeed":""}])"},
        {0x00, 1, R"([{"type":"GEN2","maxLinkSpeed":""}])"},
        {0x21, 0, R"([{"type":"SAS","maxLinkSpeed":"spi12G"}])"},
        {0x44, 1, R"([{"type":"SATA","maxLinkSpeed":"1.5G6G"}])"},
    };
    for (DocumentLine line : {DocumentLine::GX2, DocumentLine::ZQ}) {
        for (const Case& c : cases) {
            FakeBKAccess access = gx3Controller();
            Bytes& info = record(access, "getControllerInfo");
            info[0x68] = c.bits;
            info[0x69] = c.generation;
            Built b = build(access, line);
            EXPECT_EQ(member(properties(b.response), "deviceInterfaces"),
                      canonical("{\"deviceInterfaces\":" + c.expected + "}"))
                << std::hex << int(c.bits);
        }
    }
}

TEST(GXLineControllerDocument, HardwareInUpperCaseAndTheShortAdapterStatus)
{
    FakeBKAccess access = gx3Controller();
    Bytes& info = record(access, "getControllerInfo");
    drovex::MutableRecord r(info.data(), info.size());
    // Twelve bits are set in 0x3CFF and twelve names are expected, so a name that is lost, added
    // or moved changes the text.
    r.set(drovex::Field{0x5B0, 4}, 0x3CFFu);
    // All sixteen bits are set, yet isBiosDetected is expected to be false: it must not be treated
    // like the other six members, which are true here.
    r.set(drovex::Field{0x5F8, 2}, 0xFFFFu);
    const json::Object p = properties(build(access, DocumentLine::GX2).response);
    EXPECT_EQ(member(p, "hwPresent"),
              canonical(R"({"hwPresent":["ALARM","ENERGYPACK","EXPANDER","FLASH","MEMORY","NVRAM",)"
                        R"("POWERMONITOR","SSM","TEMPSENSOR","ROC-TEMPSENSOR","TPM","UART"]})"));
    EXPECT_EQ(member(p, "adapterStatus"),
              canonical(R"({"adapterStatus":{"isLockKeyAssigned":true,"isLockKeyFailed":true,)"
                        R"("isBiosDetected":false,"isCacheIsPinned":true,"isLockKeyRebootRequired":true,)"
                        R"("isInSafeModeBoot":true,"isInMaintenanceMode":true}})"));
}

// One type is written even when several bits are set: 0x10 alone gives SRIOV, but 0x18 gives
// SAS-3G. The speed codes 0 to 3 have texts. For a code such as 4 or 9 the member is left out and
// not written empty, so a record without bits and with two such codes gives an empty object.
TEST(GXLineControllerDocument, HostInterfaceTexts)
{
    struct Case {
        std::uint8_t bits;
        std::uint8_t maxSpeed;
        std::uint8_t speed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0x03, 0, 1, R"({"type": "PCI-X", "maxLinkSpeed": "DEFAULT", "negotiatedLinkSpeed": "GEN1"})"},
        {0x18, 3, 4, R"({"type": "SAS-3G", "maxLinkSpeed": "GEN3"})"},
        {0x10, 4, 2, R"({"type": "SRIOV", "negotiatedLinkSpeed": "GEN2"})"},
        {0x00, 4, 9, "{}"}, // still written, empty
    };
    for (DocumentLine line : {DocumentLine::GX2, DocumentLine::ZQ}) {
        for (const Case& c : cases) {
            FakeBKAccess access = gx3Controller();
            Bytes& info = record(access, "getControllerInfo");
            info[0x20] = c.bits;
            info[0x21] = c.maxSpeed;
            info[0x22] = c.speed;
            const json::Object p = properties(build(access, line).response);
            EXPECT_EQ(member(p, "hostInterface"), canonical("{\"hostInterface\": " + c.expected + "}"))
                << std::hex << int(c.bits);
            // The member test above cannot show where the object stands in the document. This loop
            // keeps just the three names in the order they occur, so a missing, repeated or moved
            // member makes the lists differ.
            const std::vector<std::string> order = {"pci", "hostInterface", "deviceInterfaces"};
            std::vector<std::string> names;
            for (const auto& m : p) {
                if (std::find(order.begin(), order.end(), m.name) != order.end()) {
                    names.push_back(m.name);
                }
            }
            EXPECT_EQ(names, order);
        }
    }
}

// The prefix differs from the default, so a link built from a fixed path would fail here.
TEST(GXLineControllerDocument, LinksFollowTheConfiguredPrefix)
{
    const std::string prefix = "/other/api/2";
    FakeBKAccess gx2Access = gx3Controller();
    json::Object gx2 = build(gx2Access, DocumentLine::GX2, generation("GX3"), prefix).response;
    const json::Object& gx2Uris = gx2["value"]["uris"];
    EXPECT_EQ(json::String(gx2Uris["alertConfiguration"]).Value(),
              prefix + "/servers/abc/alertConfiguration");
    EXPECT_EQ(json::String(gx2Uris["systemdetail"]).Value(), prefix + "/servers/abc");
    // Links name the controller below "controllers", although the request for the GX2 document
    // came in below "gx2/controller".
    EXPECT_EQ(json::String(gx2Uris["ttylog"]).Value(), prefix + "/servers/abc/controllers/7/ttylog");

    FakeBKAccess zqAccess = gx3Controller();
    // With a maximum of 64 the controller counts as ZQ. The fixture's own value would give a
    // GX-line controller inside the ZQ document.
    record(zqAccess, "getControllerInfo")[0x53F] = 64;
    json::Object zq = build(zqAccess, DocumentLine::ZQ, generation("ZQ"), prefix).response;
    const json::Object& zqUris = zq["value"]["uris"];
    const std::string self = prefix + "/servers/abc/controllers/7";
    // The whole object is compared, so a further link or another order fails as well. The member
    // names are not always the last part of the path: "events" leads to eventhistory, and
    // "systemdetail" to the server and not to the controller.
    EXPECT_EQ(toText(zqUris), toText(parse(R"({"physicalDevices": ")" + self +
                                           R"(/physicalDevices",)"
                                           R"( "enclosures": ")" +
                                           self +
                                           R"(/enclosures",)"
                                           R"( "events": ")" +
                                           self +
                                           R"(/eventhistory",)"
                                           R"( "phys": ")" +
                                           self +
                                           R"(/phys",)"
                                           R"( "operations": ")" +
                                           self +
                                           R"(/operations",)"
                                           R"( "systemdetail": ")" +
                                           prefix +
                                           R"(/servers/abc",)"
                                           R"( "lanes": ")" +
                                           self + R"(/lanes"})")));
}

// The code in the answer comes from the error text of the failed command and not from its status.
// A hexadecimal text is converted, 0x11002 being 69634, and a text without a number gives 1, so
// that a failure is never reported with code 0.
TEST(GXLineControllerDocument, CommandFailuresEndWithANonZeroCode)
{
    struct Case {
        std::string entry;
        std::string errorText;
        std::uint64_t code;
    };
    const std::vector<Case> cases = {
        {"getControllerInfo", "Error", 1},
        {"getControllerInfo", "0x11002", 69634},
        {"getPhysicalDevicesList", "Error", 1},
    };
    for (DocumentLine line : {DocumentLine::GX2, DocumentLine::ZQ}) {
        for (const Case& c : cases) {
            FakeBKAccess access = gx3Controller();
            // The status 0x7FFF serves as the key under which the error text is found, so both
            // lines must use the same value.
            access.answers[c.entry].status = 0x7FFF;
            access.errorTexts[0x7FFF] = c.errorText;
            Built b = build(access, line);
            EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL) << c.entry;
            // The index is a typed zero because a plain 0 could also be taken as a null pointer
            // and so as a member name.
            const json::Object& first = b.response["status"][std::size_t{0}];
            EXPECT_EQ(static_cast<const json::UInt64&>(first["code"]).Value(), c.code)
                << c.entry << c.errorText;
            const json::Object& p = properties(b.response);
            // What was written before the failure stays in the answer: the id is there, while the
            // image components, which come later, are not.
            EXPECT_EQ(json::String(p["displayId"]).Value(), "7");
            EXPECT_EQ(p.Find("imageComponents"), p.end());
        }
    }
    // A drive record that cannot be read ends the document too.
    FakeBKAccess access = gx3Controller();
    // Just the one drive fails here, while the drive list can be read. The full document gives up
    // at this point, whereas readStorageSizes skips such a drive for GX2.
    access.drives[5].status = 12;
    access.errorTexts[12] = "0x11002";
    Built b = build(access, DocumentLine::GX2);
    EXPECT_EQ(b.status, http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
}

// The value can be written as text from a given depth on or kept as a tree, and both ways must
// give the same bytes. This includes documents that end early, where the text has to be closed
// correctly after an incomplete value.
TEST(GXLineControllerDocument, ValueWrittenAsTextGivesTheBytesOfTheTree)
{
    struct Case {
        const char* name;
        DocumentLine line;
        // Changes the controller before the build. It is a function and not a prepared access, so
        // that it can be applied again to a new controller for each run.
        std::function<void(FakeBKAccess&)> setUp;
        http::HTTPCommand::HTTPStatus_ status;
    };
    const auto none = [](FakeBKAccess&) {};
    const std::vector<Case> cases = {
        {"GX2", DocumentLine::GX2, none, http::HTTPCommand::HTTP_SUCCESS_OK},
        {"ZQ of a GX-line controller", DocumentLine::ZQ, none, http::HTTPCommand::HTTP_SUCCESS_OK},
        {"ZQ of a ZQ-line controller", DocumentLine::ZQ,
         [](FakeBKAccess& access) { record(access, "getControllerInfo")[0x53F] = 64; },
         http::HTTPCommand::HTTP_SUCCESS_OK},
        // Ended after the ids.
        {"GX2 without its record", DocumentLine::GX2,
         [](FakeBKAccess& access) { access.answers["getControllerInfo"].status = 0x7FFF; },
         http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL},
        // Ended in the counts, after the interfaces.
        {"ZQ with an unreadable drive", DocumentLine::ZQ,
         [](FakeBKAccess& access) { access.drives[5].status = 12; },
         http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameTextAsTree([&](int valueTextDepth) {
            // Controller, request and response are made anew in each call, so nothing a former run
            // has left behind can influence the next one.
            FakeBKAccess access = fixtureController();
            c.setUp(access);
            DocumentRequest r = request();
            r.valueTextDepth = valueTextDepth;
            json::Object response;
            // The check inside the lambda has to be an EXPECT: a fatal ASSERT returns without a
            // value, which a function returning the response cannot do.
            EXPECT_EQ(buildDocument(access, c.line, generation("GX3"), r, response), c.status) << c.name;
            return response;
        })) << c.name;
    }
}

} // namespace
} // namespace bktest
