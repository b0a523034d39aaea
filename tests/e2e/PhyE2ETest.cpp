// PHYs, connectors, PCIe lanes and the physical-devices summary end to end:
// the real program behind nginx, the repository over a simulated controller
// (fixtures/phy-hardware.json: 8 PHYs on 2 connectors with PHY 5 disabled,
// lanes 4, 5, 6 and 300, disks, a tape drive, a CD-ROM drive, partnered
// enclosures and a backplane), logged in with a full-access and a read-only
// host account.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Drives a single server, started once for the suite, over HTTP and checks the JSON it answers.
// Requests go through get and post, which pick the full-access or the read-only session; control
// changes the simulated hardware underneath, and the simulator's trace shows which commands
// reached it. Because the server is shared, what one test writes stays for the next: the speeds
// set on PHY 3 and lanes 5 and 6 are not put back, while the mux override is. A new test should
// therefore not count on the fixture's speeds for those three.
const std::string C = "/servers/0/controllers/0";

// Keeps the order of the list, so comparing the result with an expected vector checks order and
// number as well as the URIs themselves.
std::vector<std::string> uris(const json::UnknownElement& list)
{
    std::vector<std::string> result;
    for (const json::UnknownElement& item : static_cast<const json::Array&>(list)) {
        result.push_back(textOf(item["uri"]));
    }
    return result;
}

class PhyE2E : public e2e::TracedSessionsTest {
protected:
    // Both the simulator's trace and its hardware file are set up in the options, so they have to
    // be in place before startServer. If the accounts cannot be created, or the trace cannot be
    // set up, the function returns early and no server is started here.
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        ASSERT_TRUE(traceSimulator("phy", options, ORVIK_E2E_SIM_CTL));
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/phy-hardware.json";
        startServer(options);
    }

    static HttpResponse get(const std::string& path, bool fullAccess = true)
    {
        return fullAccess ? full("GET", path) : readOnly("GET", path);
    }
    static HttpResponse post(const std::string& path, const std::string& body, bool fullAccess = true)
    {
        return fullAccess ? full("POST", path, body) : readOnly("POST", path, body);
    }
    // A connector's mux mode once it reads `expected`, or its last reading
    // after a minute.
    static std::string muxModeOnceItIs(int connector, const std::string& expected)
    {
        // Declared outside the lambda so that the last reading survives a timeout: the caller's
        // EXPECT_EQ then prints the mode that was actually seen instead of a bare failure to wait.
        std::string muxMode;
        testsupport::waitFor(
            [&] {
                const HttpResponse answer = get(C + "/connectors/" + std::to_string(connector));
                muxMode = textOf(parse(answer)["value"]["properties"]["muxMode"]);
                return muxMode == expected;
            },
            testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
        return muxMode;
    }
    // Name and value are pasted in unescaped, so neither may hold a quote or a backslash. For
    // example maxLinkSpeed and 6G give {"action": "SET", "parameters": {"maxLinkSpeed": "6G"}}.
    static std::string setBody(const std::string& name, const std::string& value)
    {
        return R"({"action": "SET", "parameters": {")" + name + R"(": ")" + value + R"("}})";
    }
};

TEST_F(PhyE2E, EveryResourceAnswersBothSessions)
{
    // The last path is wrapped in std::string because the braced list needs one element type: the
    // others are already strings, and a bare literal among them would not compile.
    for (const std::string& path :
         {C + "/phys", C + "/phys/0", C + "/phys/0/operations", C + "/phys/0/operations/LINK-SPEED",
          C + "/connectors", C + "/connectors/0", C + "/connectors/0/phys", C + "/lanes", C + "/lanes/4",
          C + "/lanes/4/operations/LANE-SPEED", std::string("/controller/0/physicaldevices")}) {
        for (bool full : {true, false}) {
            const HttpResponse answer = get(path, full);
            EXPECT_EQ(200, answer.status) << path << " " << answer.body;
            EXPECT_EQ(0, numberOf(parse(answer)["status"][0]["code"])) << path;
        }
    }
    // The same path without a session, which has just answered 200 to both accounts, shows that
    // the login is what opens it.
    EXPECT_EQ(401, s_server->get(C + "/phys").status);
}

TEST_F(PhyE2E, PhysConnectorsAndLanesOfTheSimulatedController)
{
    const HttpResponse phys = get(C + "/phys?view=all");
    ASSERT_EQ(200, phys.status) << phys.body;
    json::Object list = parse(phys);
    EXPECT_EQ(8, numberOf(list["count"]));
    const json::Array& values = list["values"];
    ASSERT_EQ(8u, values.Size()) << phys.body;
    // The last of the eight elements is PHY 7, so the list runs in the order of the PHY numbers
    // from 0.
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + C + "/phys/7", textOf(values[7]["self"]["uri"]));
    json::Object disabled = parse(get(C + "/phys/5"));
    EXPECT_FALSE(static_cast<const json::Boolean&>(disabled["value"]["properties"]["isEnabled"]).Value());
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + C + "/connectors/1",
              textOf(disabled["value"]["uris"]["connector"]));

    json::Object connector = parse(get(C + "/connectors/1"));
    EXPECT_EQ("Port 4 - 7", textOf(connector["value"]["properties"]["name"]));
    EXPECT_EQ("EXTERNAL", textOf(connector["value"]["properties"]["location"]));
    EXPECT_EQ("AUTO", textOf(connector["value"]["properties"]["muxMode"]));
    json::Object connectorPhys = parse(get(C + "/connectors/1/phys"));
    // Half of the eight PHYs, 4 to 7, which agrees with the connector's name and with PHY 5
    // pointing to connector 1 above.
    EXPECT_EQ(4, numberOf(connectorPhys["count"]));

    json::Object lanes = parse(get(C + "/lanes"));
    EXPECT_EQ(4, numberOf(lanes["count"]));
    std::vector<std::string> laneIds;
    for (const json::UnknownElement& lane : static_cast<const json::Array&>(lanes["values"])) {
        laneIds.push_back(textOf(lane["properties"]["displayId"]));
    }
    // The ids are strings but stand in numeric order; sorted as text, "300" would come before "4".
    EXPECT_EQ((std::vector<std::string>{"4", "5", "6", "300"}), laneIds);
    // Lane numbers have gaps: 0 is not one of the four listed, and asking for it is answered 400,
    // not 404.
    EXPECT_EQ(400, get(C + "/lanes/0").status);
    // The same descriptor is read with both sessions: isAllowed is false for the read-only one
    // here and true for the full-access one below.
    json::Object descriptor = parse(get(C + "/phys/0/operations/LINK-SPEED", false));
    EXPECT_FALSE(
        static_cast<const json::Boolean&>(descriptor["value"]["properties"]["isAllowed"][0]).Value());
    json::Object allowed = parse(get(C + "/phys/0/operations/LINK-SPEED"));
    EXPECT_TRUE(static_cast<const json::Boolean&>(allowed["value"]["properties"]["isAllowed"][0]).Value());
    std::vector<std::string> speeds;
    for (const json::UnknownElement& speed :
         static_cast<const json::Array&>(allowed["value"]["parameters"]["allowedMaxLinkSpeed"])) {
        speeds.push_back(textOf(speed));
    }
    EXPECT_EQ((std::vector<std::string>{"3G", "6G", "12G", "MAX"}), speeds); // the controller has 12G SAS
}

TEST_F(PhyE2E, ListsHoldWhatTheElementPathsBelowTheirRequestPathAnswer)
{
    // The element paths are the request path as sent with the element's
    // number: a literal in another case or a controller number with leading
    // zeros stays in each element's URI, and an escape, which the server
    // reads unescaped in the request but not in the element paths, leaves
    // the stated count without elements.
    const auto written = [](const json::UnknownElement& element) {
        std::ostringstream out;
        json::Writer::Write(element, out);
        return out.str();
    };
    // The stated count and the number of elements are separate columns because they differ for the
    // escaped paths: %30 is an escaped 0, so the controller is found and 4 lanes are counted, yet
    // no element is listed.
    const struct {
        std::string path;
        std::uint64_t count;
        std::size_t values;
    } cases[] = {
        {"/servers/0/controllers/0/PHYS", 8, 8},         {"/servers/0/CONTROLLERS/00/lanes?view=all", 4, 4},
        {"/servers/0/controllers/000/Connectors", 2, 2}, {"/servers/%30/controllers/0/lanes", 4, 0},
        {"/servers/0/controllers/%30/connectors", 2, 0},
    };
    const std::string prefix = E2EServer::URI_PREFIX;
    for (const auto& c : cases) {
        const HttpResponse answer = get(c.path);
        ASSERT_EQ(200, answer.status) << c.path << " " << answer.body;
        json::Object list = parse(answer);
        EXPECT_EQ(c.count, static_cast<std::uint64_t>(numberOf(list["count"]))) << c.path;
        const json::Array& values = list["values"];
        ASSERT_EQ(c.values, values.Size()) << c.path;
        for (const json::UnknownElement& value : values) {
            const std::string uri = textOf(value["self"]["uri"]);
            // rfind with position 0 matches only at the start of the URI. The query is cut off
            // first, so /servers/0/CONTROLLERS/00/lanes?view=all requires the prefix followed by
            // /servers/0/CONTROLLERS/00/lanes/; without a question mark, find gives npos and
            // substr keeps the whole path.
            ASSERT_EQ(0u, uri.rfind(prefix + c.path.substr(0, c.path.find('?')) + "/", 0)) << uri;
            // get takes paths without the URI prefix, so it is removed before the element's own
            // URI is requested.
            json::Object own = parse(get(uri.substr(prefix.size())));
            EXPECT_EQ(written(own["value"]), written(value)) << uri;
        }
    }
}

TEST_F(PhyE2E, MuxModeChangedByAPhyEventShowsInTheConnector)
{
    ASSERT_EQ("AUTO", textOf(parse(get(C + "/connectors/1"))["value"]["properties"]["muxMode"]));

    // Mux 1 (the second byte after the count) switched to external, with the
    // PHY change event.
    std::string out;
    ASSERT_EQ(0, control("override 0 record=0x07020100 offset=2 width=1 value=2 event=440", out)) << out;
    EXPECT_EQ("EXTERNAL", muxModeOnceItIs(1, "EXTERNAL"));
    // One read is enough: connector 1 has already shown the change, so an effect on connector 0
    // from the same event would be expected to show too.
    EXPECT_EQ("INTERNAL", textOf(parse(get(C + "/connectors/0"))["value"]["properties"]["muxMode"]));

    // And back to automatic with the next one.
    ASSERT_EQ(0, control("override 0 record=0x07020100 offset=2 width=1 value=3 event=440", out)) << out;
    // The way back also restores the AUTO that this test and the test of the simulated connectors
    // expect at their start.
    EXPECT_EQ("AUTO", muxModeOnceItIs(1, "AUTO"));
}

TEST_F(PhyE2E, SpeedsSetWithFullAccessShowInTheNextRead)
{
    const HttpResponse phy = post(C + "/phys/3/operations/LINK-SPEED", setBody("maxLinkSpeed", "6G"));
    ASSERT_EQ(200, phy.status) << phy.body;
    // Read once without waiting: the new speed has to be visible as soon as the POST has answered.
    EXPECT_EQ("6G", textOf(parse(get(C + "/phys/3"))["value"]["properties"]["maxLinkSpeed"]));

    const HttpResponse lane = post(C + "/lanes/5/operations/LANE-SPEED", setBody("maxLaneSpeed", "2.5GT"));
    ASSERT_EQ(200, lane.status) << lane.body;
    EXPECT_EQ(1u, static_cast<const json::Array&>(parse(lane)["status"]).Size());
    EXPECT_EQ("2.5GT", textOf(parse(get(C + "/lanes/5"))["value"]["properties"]["maxLaneSpeed"]));
}

TEST_F(PhyE2E, RefusedSpeedChangesSendNothing)
{
    const std::string before = e2e::readFile(s_trace);
    ASSERT_FALSE(before.empty()) << "the simulator keeps no trace in " << s_trace;
    // The read-only rows carry speeds that are not the reason for refusal, as the 403 shows. The
    // others fail on the value, such as 6g in the wrong case, or on the element: PHY 8 is one past
    // the last, 7, and has a code of its own.
    const struct {
        std::string path;
        std::string body;
        bool full;
        int status;
        double code;
    } cases[] = {
        {C + "/phys/3/operations/LINK-SPEED", setBody("maxLinkSpeed", "3G"), false, 403, 5062},
        {C + "/lanes/5/operations/LANE-SPEED", setBody("maxLaneSpeed", "8GT"), false, 403, 5062},
        {C + "/lanes/300/operations/LANE-SPEED", setBody("maxLaneSpeed", "8GT"), true, 400, 69637},
        {C + "/lanes/5/operations/LANE-SPEED", setBody("maxLaneSpeed", "16GT"), true, 400, 69637},
        {C + "/phys/3/operations/LINK-SPEED", setBody("maxLinkSpeed", "6g"), true, 400, 69637},
        {C + "/phys/8/operations/LINK-SPEED", setBody("maxLinkSpeed", "6G"), true, 400, 69634},
    };
    for (const auto& c : cases) {
        const HttpResponse answer = post(c.path, c.body, c.full);
        EXPECT_EQ(c.status, answer.status) << c.path << " " << answer.body;
        EXPECT_EQ(c.code, numberOf(parse(answer)["status"][0]["code"])) << c.path;
    }
    const std::string after = e2e::readFile(s_trace);
    // Only what the refusals added to the trace is searched, since earlier tests may have sent
    // such commands. The min keeps substr from throwing should the trace have become shorter.
    const std::string added = after.substr(std::min(before.size(), after.size()));
    EXPECT_EQ(std::string::npos, added.find("0x07050000")) << added;
    EXPECT_EQ(std::string::npos, added.find("0x0C040000")) << added;
    // The trace does show a lane-speed command that is sent.
    ASSERT_EQ(200, post(C + "/lanes/6/operations/LANE-SPEED", setBody("maxLaneSpeed", "5GT")).status);
    // Searching from after.size() ignores lane-speed commands of earlier tests. Without this
    // counter-check, the absence tested above would also pass if the trace never showed the
    // command.
    EXPECT_NE(std::string::npos, e2e::readFile(s_trace).find("dcmd=0x0C040000", after.size()));
}

TEST_F(PhyE2E, PhysicalDevicesSummary)
{
    const HttpResponse answer = get("/controller/0/physicaldevices");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object summary = parse(answer);
    // These URIs have no servers part, unlike those built from C.
    const std::string base = std::string(E2EServer::URI_PREFIX) + "/controller/0/";
    EXPECT_EQ((std::vector<std::string>{base + "physicalDisk/8", base + "physicalDisk/9"}),
              uris(summary["physicalDisks"]));
    EXPECT_EQ(2, numberOf(summary["physicalDiskCount"]));
    // 252 has no partner; 253 is the enclosure of the first disk; 254 is partnered elsewhere.
    EXPECT_EQ((std::vector<std::string>{base + "enclosure/252", base + "enclosure/253"}),
              uris(summary["enclosures"]));
    EXPECT_EQ((std::vector<std::string>{base + "tapeDrive/22"}), uris(summary["tapeDrives"]));
    EXPECT_EQ((std::vector<std::string>{base + "cdRom/23"}), uris(summary["cdRoms"]));
    // The backplane's disk list is not served yet: the backplane is left out.
    EXPECT_EQ(0, numberOf(summary["backPlaneCount"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/summary", textOf(summary["root"]["uri"]));
}

} // namespace
