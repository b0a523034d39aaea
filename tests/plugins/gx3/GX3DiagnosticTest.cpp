// The GX3 diagnostic document: the whole document of a direct request, the
// members a forwarding caller left in place, access and failure rules.

#include "DocumentFixture.h"
#include "GX3Controller.h"

#include "plugins/family/gx3/ControllerPluginGX.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using bktest::matchesFixture;
using bktest::toText;
using gx3test::Bytes;
using gx3test::FakeBKAccess;
using gx3test::gx3Controller;
using gx3test::parse;
using plugins::ControllerPluginGX;

// The controller of the document tests with the fields only the diagnostic
// record reads set as well.
FakeBKAccess diagnosticController()
{
    // `r` writes into the bytes of `info`, so both change the same record. The record must not be
    // resized while `r` is in use.
    FakeBKAccess access = gx3Controller();
    Bytes& info = access.answers["getControllerInfo"].record;
    drovex::MutableRecord r(info.data(), info.size());
    info[0x6F] = 2; // two backend ports
    r.set(drovex::Field{0x70, 8}, 0xABCD);
    r.set(drovex::Field{0x78, 8}, 0x5000C500DEADBEEFULL);
    info[0x624] = 7;
    info[0x630] = 0x10;
    info[0x631] = 0x20;
    r.set(drovex::Field{0x760, 2}, 0x0123);
    r.set(drovex::Field{0x7A4, 4}, (1u << 16) | (1u << 11) | (1u << 25) | (1u << 26));
    // The sixteen bytes are cleared first so that nothing of their earlier content follows the
    // nine characters of the name.
    for (std::size_t i = 0; i < 16; ++i) {
        info[0x7D4 + i] = 0;
    }
    r.setText(drovex::TextField{0x7D4, 16}, "CLUSTER-7");
    info[0x7E4] = 16;
    info[0x7E5] = 4;
    info[0x7E6] = 9;
    return access;
}

// One diagnostic request with its switches. A test changes the fields it cares about, then calls
// run(); the fake controller belongs to the object, so changes don't reach another test or a
// second Diagnostic.
struct Diagnostic {
    FakeBKAccess access = diagnosticController();
    std::uint32_t allowed = 1; // adding allowed, clearing not
    int allowedStatus = 0;
    bool fullAccess = true;

    // `response` is input as well as output: members already in it stand for what a forwarding
    // caller has written, and an empty object stands for a direct request.
    http::HTTPCommand::HTTPStatus_ run(json::Object& response)
    {
        ControllerPluginGX::DocumentRequest r;
        r.serverId = "abc";
        r.controllerIdText = "7";
        r.controllerId = plugins::ids::Controller(7);
        r.uriPrefix = "/veltrax/storage/bk/api/1.0";
        r.requestUri = r.uriPrefix + "/servers/abc/gx3/controller/7/diag";
        r.fullAccess = fullAccess;
        // Stands in for the command that reads the allowed operations: it fills the first four
        // bytes of the record and returns the status. Bit 0 allows adding a configuration and bit
        // 1 clearing it, so 1 is add only, 2 clear only and 3 both. The record is filled even when
        // the status is a failure, which shows that the status is what decides.
        auto options = [this](Bytes& record) {
            drovex::MutableRecord(record.data(), record.size()).set(drovex::Field{0, 4}, allowed);
            return allowedStatus;
        };
        return ControllerPluginGX::buildDiagnosticDocument(access, options, r, response);
    }
};

// Names in the order the object holds them, for the checks on member order.
std::vector<std::string> memberNames(const json::Object& object)
{
    std::vector<std::string> names;
    for (const auto& member : object) {
        names.push_back(member.name);
    }
    return names;
}

TEST(GX3Diagnostic, WholeDocumentOfADirectRequest)
{
    Diagnostic d;
    json::Object response;
    EXPECT_EQ(d.run(response), 200);
    EXPECT_TRUE(matchesFixture(response, "gx3-diagnostic-document.json"));
}

// The three forwarded members stay in front and new ones follow. The text under "uri" is turned
// into an object with that text as "self", "ctrlType" keeps the caller's value, and "subType" is
// replaced by the one worked out from the record.
TEST(GX3Diagnostic, ForwardedMembersKeepTheirPlaceAndSubTypeAndUriAreOverwritten)
{
    Diagnostic d;
    json::Object response = parse(R"({"uri": "/x/diag", "ctrlType": "ZQ", "subType": "ZQ"})");
    EXPECT_EQ(d.run(response), 200);
    const std::vector<std::string> names = memberNames(response);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"uri", "ctrlType", "subType", "ctrlId", "sasAddress"}));
    EXPECT_EQ(toText(response["uri"]), toText(parse(R"({"self": "/x/diag"})")));
    EXPECT_EQ(static_cast<const json::String&>(response["ctrlType"]).Value(), "ZQ");
    EXPECT_EQ(static_cast<const json::String&>(response["subType"]).Value(), "GX3");
    EXPECT_EQ(names.back(), "status");

    // Only a text can be carried over as "self". A "uri" that is already an object is replaced
    // too, and its own "self" is lost.
    json::Object objectUri = parse(R"({"uri": {"self": "y"}})");
    Diagnostic again;
    again.run(objectUri);
    EXPECT_EQ(toText(objectUri["uri"]), toText(parse(R"({"self": ""})")));
}

TEST(GX3Diagnostic, ConfigurationFlagsNeedFullAccessAndASuccessfulRead)
{
    struct Case {
        bool fullAccess;
        std::uint32_t allowed;
        int status;
        const char* expected;
    };
    // A caller without full access, or a failed read, gets false for both flags although the
    // record allows both. Neither is an error: the answer stays 200.
    const std::vector<Case> cases = {
        {true, 3, 0, R"({"addConfig": true, "clearConfig": true})"},
        {true, 2, 0, R"({"addConfig": false, "clearConfig": true})"},
        {false, 3, 0, R"({"addConfig": false, "clearConfig": false})"},
        {true, 3, 5, R"({"addConfig": false, "clearConfig": false})"},
    };
    for (const Case& c : cases) {
        Diagnostic d;
        d.fullAccess = c.fullAccess;
        d.allowed = c.allowed;
        d.allowedStatus = c.status;
        json::Object response;
        EXPECT_EQ(d.run(response), 200);
        EXPECT_EQ(toText(response["isConfigAllowed"]), toText(parse(c.expected)))
            << c.fullAccess << " " << c.allowed << " " << c.status;
    }
}

TEST(GX3Diagnostic, ToleratedFailuresAndTheFailureThatEndsIt)
{
    Diagnostic d;
    // Neither the PCI information nor the driver version is needed for the document, so their
    // failure leaves the answer at 200, without an error.
    d.access.answers["getPCIInfo"].status = 5;
    d.access.answers["getDriverVersion"].status = 5;
    // The byte at 0x53F decides the subtype: 1 gives "ZQ" in place of "GX3".
    d.access.answers["getControllerInfo"].record[0x53F] = 1;
    json::Object response;
    EXPECT_EQ(d.run(response), 200);
    EXPECT_EQ(static_cast<const json::Number&>(response["busId"]).Value(), 3);
    EXPECT_EQ(static_cast<const json::Number&>(response["deviceId"]).Value(), 3);
    EXPECT_EQ(static_cast<const json::String&>(response["subType"]).Value(), "ZQ");
    const std::vector<std::string> info = memberNames(response["ctrlInfo"]);
    const auto at = std::find(info.begin(), info.end(), "adapterOperations2");
    // An assert and not an expect, because the next line reads through the iterator.
    ASSERT_NE(at, info.end());
    EXPECT_EQ(*(at + 1), "maxDAPdCountSpinup60");

    // The controller record is the one read the document can't do without. "ctrlId" comes from the
    // request and is written before it, so it and "status" are all that is left.
    Diagnostic failing;
    failing.access.answers["getControllerInfo"].status = 77;
    json::Object failed;
    EXPECT_EQ(failing.run(failed), 500);
    EXPECT_EQ(memberNames(failed), (std::vector<std::string>{"ctrlId", "status"}));
    EXPECT_EQ(static_cast<const json::UInt64&>(failed["status"][0]["code"]).Value(), 1u);
}

TEST(GX3Diagnostic, PortCountAboveTheTableStopsAtEightAddresses)
{
    Diagnostic d;
    // The count is a byte of the record and can claim up to 255 ports, but the address table holds
    // eight, so the loop must be bounded by the table.
    d.access.answers["getControllerInfo"].record[0x6F] = 200;
    json::Object response;
    d.run(response);
    const json::Array& ports = response["ctrlInfo"]["deviceInterfacePortAddr2"];
    EXPECT_EQ(ports.Size(), 8u);
}

} // namespace
