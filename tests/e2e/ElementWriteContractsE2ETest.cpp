// The declared bodies of the controller's element writes end to end: the
// speed operations of a PHY and a lane, the foreign configuration's import
// and clear, the clears of the configuration, the event history and the TTY
// log, the reports, the energy pack's operations, a drive group's security
// and the health read. Each request below breaks its route's body (a member
// of no name the route takes, an action it does not know, a value of another
// kind), or asks what the element's descriptor does not offer now; each is
// refused with its route's own first status, a second status that names
// what to mend where the body is at fault, and no command that changes
// anything reaches the simulator. The default simulated hardware with a free
// space in drive group 2 (fixtures/id-matrix-hardware.json) and the monitor.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"
#include "e2e/support/E2EWriteRefusals.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using Refused = e2e::WriteRefusal;

const std::string CONTROLLER = "/servers/0/controllers/0";

// A health request for `type` of the element at `tail` below controller 0, and `more` members.
std::string health(const std::string& type, const std::string& tail, const std::string& more = "")
{
    return R"({"type": ")" + type + R"(", "details": true, "uri": ")" +
           std::string(e2e::E2EServer::URI_PREFIX) + CONTROLLER + tail + "\"" + more + "}";
}

class ElementWriteContracts : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options =
            sessionOptions({{e2e::VOLATILE_REFRESH_SETTING, e2e::VOLATILE_REFRESH_A_DAY}});
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/id-matrix-hardware.json";
        // The event history and its report are the monitor's.
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        ASSERT_TRUE(traceSimulator("element-contracts", options));
        startServer(options);
    }

    static void expectRefused(const std::vector<Refused>& cases)
    {
        e2e::expectRefusals(s_trace, cases, [](const Refused& c) { return full(c.method, c.path, c.body); });
    }

    // The descriptor at `path`: its document's value, or the first of its list.
    static json::Object descriptor(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << answer.body;
        json::Object document = e2e::parse(answer);
        const json::Object* found = json::find<json::Object>(document, "values", 0);
        if (found == nullptr) {
            found = json::find<json::Object>(document, "value");
        }
        return found != nullptr ? *found : json::Object();
    }
};

// Members of no name the route takes, and actions it does not know.
TEST_F(ElementWriteContracts, BodiesHoldOnlyWhatTheirRoutesTake)
{
    const std::string phy = CONTROLLER + "/phys/2/operations/LINK-SPEED";
    const std::string lane = CONTROLLER + "/lanes/0/operations/LANE-SPEED";
    const std::string pack = CONTROLLER + "/energypack/Operations";
    const char* const noName = "takes no member of this name";
    expectRefused({
        {"POST", phy, R"({"action": "SET", "parameters": {"maxLinkSpeed": "6G"}, "zz": 1})", 400, 69637,
         R"("zz" takes no member of this name; given 1)"},
        {"POST", phy, R"({"action": "SET", "parameters": {"maxLinkSpeed": "6G", "zz": 1}})", 400, 69637,
         R"("parameters.zz" takes no member of this name)"},
        {"POST", phy, R"({"action": "SET", "parameters": {"maxLinkSpeed": 6}})", 400, 69637,
         R"("parameters.maxLinkSpeed" takes one of "MAX", "1.5G", "3G", "6G", "12G"; given 6)"},
        {"POST", lane, R"({"action": "SET", "parameters": {"maxLaneSpeed": "5GT"}, "zz": 1})", 400, 69637,
         R"("zz" takes no member of this name)"},
        {"POST", lane, R"({"action": "SET"})", 400, 69637, R"("parameters" takes an object; given nothing)"},
        {"POST", CONTROLLER + "/foreignconfiguration", R"({"action": "IMPORT", "zz": 1})", 400, 69639,
         R"("zz" takes no member of this name)"},
        {"DELETE", CONTROLLER + "/foreignconfiguration", R"({"action": "CLEAR"})", 400, 5002,
         R"("action" takes no member of this name; given "CLEAR")"},
        {"DELETE", CONTROLLER + "/configuration", R"({"force": 1})", 400, 5002, noName},
        {"DELETE", CONTROLLER + "/eventhistory", R"({"all": true})", 400, 5002, noName},
        {"DELETE", CONTROLLER + "/ttylog", R"({"action": "CLEAR"})", 400, 5002, noName},
        {"POST", CONTROLLER + "/operations/REPORT", R"({"action": "UPLOAD"})", 400, 5002,
         R"("action" takes "DOWNLOAD"; given "UPLOAD")"},
        {"POST", CONTROLLER + "/event/operations/REPORT", R"({"zz": 1})", 400, 5002, noName},
        {"POST", "/servers/0/server/operations/REPORT", R"({"action": "DOWNLOAD", "parameters": {"x": 1}})",
         400, 5002, R"("parameters.x" takes no member of this name)"},
        {"POST", CONTROLLER + "/ttylog/operations/REPORT", R"({"action": "DOWNLOAD", "zz": 1})", 400, 5002,
         noName},
        {"POST", CONTROLLER + "/ttylog/operations/REPORT", R"({})", 400, 5002,
         R"("action" takes "DOWNLOAD"; given nothing)"},
        {"POST", pack, R"({"action": "START", "zz": 1})", 400, 69637, R"("zz" takes no member of this name)"},
        {"POST", pack,
         R"({"action": "SCHEDULE", "mode": "AUTO", "interval": {"value": 4, "unit": "WEEK", "zz": 1}, )"
         R"("delay": {"year": 0, "month": 0, "day": 0, "hour": 1, "minute": 0, "second": 0}})",
         400, 69637, R"("interval.zz" takes no member of this name)"},
        {"POST", pack, R"({"action": "GO"})", 404, 69637,
         R"("action" takes one of "START", "STOP", "SCHEDULE"; given "GO")"},
        {"POST", pack, R"({"action": 7})", 400, 69637, R"("action" takes a text; given 7)"},
        {"POST", CONTROLLER + "/drivegroups/1/operations/SECURITY", R"({"action": "ENABLE", "zz": 1})", 400,
         69637, R"("zz" takes no member of this name)"},
        {"POST", CONTROLLER + "/health", health("NOT-A-VALUE", ""), 400, 69633,
         R"("type" takes one of "ENERGYPACK", "CONNECTOR", "CONTROLLER")"},
        {"POST", CONTROLLER + "/health", health("CONTROLLER", "", R"(, "displayId": "0")"), 400, 69633,
         R"("displayId" takes a whole number from 0 to 65535; given "0")"},
    });
}

// What the element's descriptor does not offer now is refused with its
// reason, before anything is sent: a link speed outside the PHY's allowed
// list, a drive group's security where its descriptor says it is not allowed.
TEST_F(ElementWriteContracts, WritesTheDescriptorDoesNotOfferAreRefusedUnsent)
{
    const json::Object link = descriptor(CONTROLLER + "/phys/2/operations/LINK-SPEED");
    std::vector<std::string> offered;
    if (const json::Array* speeds = json::find<json::Array>(link, "parameters", "allowedMaxLinkSpeed")) {
        for (const json::UnknownElement& speed : *speeds) {
            offered.push_back(e2e::textOf(speed));
        }
    }
    ASSERT_FALSE(offered.empty()) << "the PHY's descriptor lists no speed";
    std::vector<Refused> cases;
    for (const char* speed : {"MAX", "1.5G", "3G", "6G", "12G"}) {
        if (std::find(offered.begin(), offered.end(), std::string(speed)) == offered.end()) {
            cases.push_back(
                {"POST", CONTROLLER + "/phys/2/operations/LINK-SPEED",
                 R"({"action": "SET", "parameters": {"maxLinkSpeed": ")" + std::string(speed) + "\"}}", 400,
                 69637, "given \""});
        }
    }
    ASSERT_FALSE(cases.empty()) << "the PHY offers every speed";
    const json::Object security = descriptor(CONTROLLER + "/drivegroups/1/operations/SECURITY");
    const json::Boolean* allowed = json::find<json::Boolean>(security, "properties", "isAllowed", 0);
    ASSERT_NE(nullptr, allowed);
    ASSERT_FALSE(allowed->Value()) << "drive group 1 offers its security: no refusal to show";
    cases.push_back({"POST", CONTROLLER + "/drivegroups/1/operations/SECURITY", R"({"action": "ENABLE"})",
                     400, 69636, nullptr});
    expectRefused(cases);
}

// The bodies the routes declare are still taken: the reports with their
// descriptors' action, none or an empty object, and a drive's health by its
// uri alone or with its id as a number or a text.
TEST_F(ElementWriteContracts, DeclaredBodiesAreStillTaken)
{
    for (const char* body :
         {"", "{}", R"({"action": "DOWNLOAD"})", R"({"action": "DOWNLOAD", "parameters": {}})"}) {
        for (const std::string& path :
             {CONTROLLER + "/operations/REPORT", CONTROLLER + "/event/operations/REPORT",
              std::string("/servers/0/server/operations/REPORT")}) {
            const HttpResponse answer = full("POST", path, body);
            EXPECT_EQ(200, answer.status) << path << " " << body << " " << answer.body;
        }
    }
    for (const std::string& body : {health("PHYSICAL-DEVICE", "/physicalDevices/8"),
                                    health("PHYSICAL-DEVICE", "/physicalDevices/8", R"(, "deviceId": 8)"),
                                    health("physical-device", "/physicalDevices/8", R"(, "deviceId": "8")"),
                                    health("VIRTUAL-DRIVE", "/virtualDrives/0", R"(, "deviceId": 0)")}) {
        const HttpResponse answer = full("POST", CONTROLLER + "/health", body);
        EXPECT_EQ(200, answer.status) << body << " " << answer.body;
        EXPECT_NE(std::string::npos, answer.body.find("\"state\"")) << body << " " << answer.body;
    }
}

} // namespace
