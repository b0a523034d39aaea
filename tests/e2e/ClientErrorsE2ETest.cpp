// Client errors answered as the client's, writes that the element's
// descriptor does not offer, and reads that say what they hold, end to end:
// the real program behind nginx over the simulator's default hardware with
// the monitor loaded, against the simulator's trace (DROVEX_SIM_TRACE).
//
//   - A controller that is not there (an index past 16 bits, or one the
//     server does not have) and an element that is not there answer 404
//     with 69633 or 69634 on every route, and nothing is sent.
//   - A write the descriptor does not offer (a profile it does not list, a
//     behaviour change it does not allow, a rebuild or spare action the
//     drive's state does not allow, a dedicated spare where only a global
//     one is offered, another family's drive-group operation, an indirect
//     agent the repository does not take) is refused 4xx and nothing that
//     changes anything reaches the controller.
//   - The older paths say what the current ones say: the foreign
//     configuration and its spare drives, the event history; the health of
//     a drive or a virtual drive is asked for by its "uri" alone.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const std::string PREFIX = e2e::E2EServer::URI_PREFIX;

class ClientErrors : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options =
            sessionOptions({{e2e::VOLATILE_REFRESH_SETTING, e2e::VOLATILE_REFRESH_A_DAY}});
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        ASSERT_TRUE(traceSimulator("clienterrors", options));
        startServer(options);
    }

    // The commands since the test began that change something (every one
    // but the reads).
    std::vector<std::string> writesSince() const
    {
        std::string lines;
        for (const std::string& line : sentSince()) {
            lines += line + "\n";
        }
        std::vector<std::string> writes;
        for (const e2e::TracedCommand& command : e2e::tracedCommands(lines)) {
            if (!command.reads()) {
                writes.push_back(command.line);
            }
        }
        return writes;
    }

    static std::vector<bool> allowedOf(const json::Object& descriptor)
    {
        std::vector<bool> allowed;
        const json::Array& flags = descriptor["value"]["properties"]["isAllowed"];
        for (const json::UnknownElement& flag : flags) {
            allowed.push_back(flag.CastTo<json::Boolean>().Value());
        }
        return allowed;
    }
};

struct Request {
    const char* method;
    std::string path;
    std::string body;
};

// Every route answers a controller or an element that is not there alike:
// 404 with 69633 (no controller) or 69634 (no element), nothing sent.
TEST_F(ClientErrors, MissingControllersAndElementsAreNotFound)
{
    const std::string c0 = "/servers/0/controllers/0";
    const struct {
        Request request;
        double code;
    } cases[] = {
        {{"GET", "/servers/0/controllers/99/physicalDevices/10/operations/LOCATE", ""}, 69633},
        {{"GET", "/servers/0/controllers/65536/physicalDevices/10/operations/LOCATE", ""}, 69633},
        {{"POST", "/servers/0/controllers/99/physicalDevices/10/operations/LOCATE", R"({"action":"START"})"},
         69633},
        {{"GET", c0 + "/physicalDevices/254/operations/LOCATE", ""}, 69634},
        {{"GET", c0 + "/physicalDevices/254/operations/REBUILD", ""}, 69634},
        {{"GET", "/servers/0/controllers/99/drivegroups/0/operations/SECURITY", ""}, 69633},
        {{"GET", "/servers/0/controllers/65536/drivegroups/0/operations/CONFIGURATION", ""}, 69633},
        {{"GET", "/servers/0/controllers/99/drivegroups/0/operations", ""}, 69633},
        {{"GET", "/servers/0/controllers/99/virtualdrives2", ""}, 69634},
        {{"GET", "/servers/0/controllers/65536/virtualdrives2", ""}, 69634},
        {{"GET", c0 + "/drivegroups/7/operations", ""}, 69634},
        {{"GET", c0 + "/drivegroups/255/operations", ""}, 69634},
        {{"GET", c0 + "/drivegroups/256/operations", ""}, 69634},
        {{"GET", c0 + "/drivegroups/65536/operations", ""}, 69634},
        {{"GET", c0 + "/drivegroups/7/operations/SECURITY", ""}, 69634},
        {{"GET", "/controller/0/logicaldrive/65538", ""}, 69634},
        {{"DELETE", "/controller/0/logicaldrive/65538", ""}, 69634},
        {{"POST", "/controller/0/logicaldrive/65538", R"({"name":"kept","writePolicy":"1"})"}, 69634},
        {{"PUT", "/controller/65536/physicaldevice/23", R"({"hotSpare":true})"}, 69633},
        {{"PUT", "/controller/99/physicaldevice/23", R"({"hotSpare":true})"}, 69633},
        {{"PUT", "/controller/0/physicaldevice/254", R"({"hotSpare":true})"}, 69634},
    };
    for (const auto& c : cases) {
        const HttpResponse answer = full(c.request.method, c.request.path, c.request.body);
        EXPECT_EQ(404, answer.status) << c.request.method << " " << c.request.path << " " << answer.body;
        EXPECT_EQ(c.code, numberOf(parse(answer)["status"][0]["code"]))
            << c.request.method << " " << c.request.path << " " << answer.body;
    }
    EXPECT_EQ(std::vector<std::string>(), writesSince());
}

// What a controller's descriptor does not offer is refused before anything
// is sent: a profile it does not list, a behaviour change it does not allow.
TEST_F(ClientErrors, ControllerChangesTheDescriptorDoesNotOfferSendNothing)
{
    const std::string ops = "/servers/0/controllers/0/operations/";
    const HttpResponse profile = full("GET", ops + "PROFILE");
    ASSERT_EQ(200, profile.status) << profile.body;
    json::Object listed = parse(profile);
    std::vector<double> ids;
    for (const json::UnknownElement& entry : listed["value"]["parameters"]["allowed"].CastTo<json::Array>()) {
        ids.push_back(numberOf(entry["id"]));
    }
    ASSERT_EQ(std::vector<double>{1}, ids) << profile.body;
    for (const char* id : {"2", "257", "65535"}) {
        const HttpResponse answer = full(
            "POST", ops + "PROFILE", std::string(R"({"action":"CHANGE","parameters":{"id":)") + id + "}}");
        EXPECT_EQ(400, answer.status) << id << " " << answer.body;
        EXPECT_EQ(69637, numberOf(parse(answer)["status"][0]["code"])) << id;
    }

    const HttpResponse behavior = full("GET", ops + "BEHAVIOR");
    ASSERT_EQ(200, behavior.status) << behavior.body;
    ASSERT_EQ(std::vector<bool>{false}, allowedOf(parse(behavior))) << behavior.body;
    for (const char* body :
         {R"({"action":"CHANGE","parameters":{"mode":"EPD"}})",
          R"({"action":"CHANGE","parameters":{"mode":"JBOD"}})",
          R"({"action":"CHANGE","parameters":{"mode":"","parameters":{"smartMode":"DISABLED"}}})"}) {
        const HttpResponse answer = full("POST", ops + "BEHAVIOR", body);
        EXPECT_EQ(400, answer.status) << body << " " << answer.body;
        EXPECT_EQ(69637, numberOf(parse(answer)["status"][0]["code"])) << body;
    }
    EXPECT_EQ(std::vector<std::string>(), writesSince());
}

// A drive's action that its descriptor does not allow in the drive's state
// is refused as the controller would refuse it (400 {69636}), never sent.
TEST_F(ClientErrors, DriveActionsTheStateDoesNotAllowSendNothing)
{
    const std::string drives = "/servers/0/controllers/0/physicalDevices/";
    const struct {
        std::string drive;
        const char* operation;
        std::size_t action; // its place among the descriptor's actions
        const char* body;
    } cases[] = {
        {"21", "REBUILD", 0, R"({"action":"START"})"},
        {"21", "REBUILD", 3, R"({"action":"RESUME"})"},
        {"22", "SPARE", 1, R"({"action":"REMOVE","parameters":{"spareType":"GLOBAL-HOT-SPARE"}})"},
    };
    for (const auto& c : cases) {
        const std::string path = drives + c.drive + "/operations/" + c.operation;
        const HttpResponse descriptor = full("GET", path);
        ASSERT_EQ(200, descriptor.status) << descriptor.body;
        const std::vector<bool> allowed = allowedOf(parse(descriptor));
        ASSERT_GT(allowed.size(), c.action);
        ASSERT_FALSE(allowed[c.action]) << path << " " << descriptor.body;
        const HttpResponse answer = full("POST", path, c.body);
        EXPECT_EQ(400, answer.status) << path << " " << c.body << " " << answer.body;
        EXPECT_EQ(69636, numberOf(parse(answer)["status"][0]["code"])) << path << " " << c.body;
    }
    EXPECT_EQ(std::vector<std::string>(), writesSince());
}

// A dedicated spare where the descriptor offers only a global one: refused
// (once 500 {1}), nothing sent.
TEST_F(ClientErrors, ADedicatedSpareWhereOnlyAGlobalOneIsOfferedSendsNothing)
{
    const HttpResponse list = full("GET", "/servers/0/controllers");
    ASSERT_EQ(200, list.status);
    std::string spare;
    std::string group;
    for (const char* controller : {"0", "1", "2", "3", "4", "5", "6"}) {
        const std::string base = std::string("/servers/0/controllers/") + controller;
        const HttpResponse drives = full("GET", base + "/physicalDevices");
        if (drives.status != 200) {
            continue;
        }
        json::Object document = parse(drives);
        for (const json::UnknownElement& drive : document["values"].CastTo<json::Array>()) {
            const std::string uri = textOf(drive["self"]["uri"]).substr(PREFIX.size());
            const HttpResponse descriptor = full("GET", uri + "/operations/SPARE");
            if (descriptor.status != 200) {
                continue;
            }
            json::Object d = parse(descriptor);
            const std::vector<bool> allowed = allowedOf(d);
            const json::Array* types = json::find<json::Array>(d, "value", "parameters", "allowedSpareType");
            if (!allowed.empty() && allowed[0] && types != nullptr && types->Size() == 1 &&
                textOf((*types)[0]) == "GLOBAL-HOT-SPARE") {
                spare = uri + "/operations/SPARE";
                group = PREFIX + base + "/driveGroups/0";
                break;
            }
        }
        if (!spare.empty()) {
            break;
        }
    }
    ASSERT_FALSE(spare.empty()) << "no drive of the hardware is offered as a global spare only";
    const HttpResponse answer =
        full("POST", spare,
             R"({"action":"CREATE","parameters":{"spareType":"DEDICATED-HOT-SPARE","driveGroups":[")" +
                 group + R"("]}})");
    EXPECT_EQ(400, answer.status) << spare << " " << answer.body;
    EXPECT_EQ(69637, numberOf(parse(answer)["status"][0]["code"])) << answer.body;
    EXPECT_EQ(std::vector<std::string>(), writesSince());
}

// The drive-group operations of the Brimlok line on another family's drive
// group: no such operation there (404 {69637}, once 500 {86017}), nothing sent.
TEST_F(ClientErrors, AnotherFamilysDriveGroupHasNoBrimlokOperations)
{
    const std::string group = "/servers/0/controllers/2/drivegroups/0/operations/";
    const Request requests[] = {
        {"GET", group + "CONFIGURATION", ""},
        {"GET", group + "HIDE", ""},
        {"GET", group + "MIGRATION", ""},
        {"GET", group + "TRANSPORT-READY", ""},
        {"POST", group + "MIGRATION",
         R"({"action":"START","parameters":{"raidLevel":"1","physicalDevices":[]}})"},
    };
    for (const Request& r : requests) {
        const HttpResponse answer = full(r.method, r.path, r.body);
        EXPECT_EQ(404, answer.status) << r.method << " " << r.path << " " << answer.body;
        EXPECT_EQ(69637, numberOf(parse(answer)["status"][0]["code"])) << r.path;
    }
    EXPECT_EQ(std::vector<std::string>(), writesSince());
}

// An indirect agent's port and broker type are taken whole within their
// ranges or refused; a load the repository refuses (here: no CIM library)
// is a failure, never a success.
TEST_F(ClientErrors, AnIndirectAgentTheRepositoryDoesNotTakeIsNoSuccess)
{
    const auto body = [](const std::string& port, const std::string& handleType) {
        return R"({"serverIP": "127.0.0.9", "nameSpace": "root/cimv2", "username": "u", "password": "p",)"
               R"( "port": )" +
               port + R"(, "handleType": )" + handleType +
               R"(, "interoNameSpace": "root/interop", "systemId": "indirect-test", "sessionId": "s"})";
    };
    for (const auto& [port, handleType] : std::vector<std::pair<const char*, const char*>>{{"0", "1"},
                                                                                           {"5989.5", "1"},
                                                                                           {"65536", "1"},
                                                                                           {"5989", "-1"},
                                                                                           {"5989", "65537"},
                                                                                           {"5989", "1.5"}}) {
        const HttpResponse answer = full("POST", "/loadIndirectAgent", body(port, handleType));
        EXPECT_EQ(400, answer.status) << port << " " << handleType << " " << answer.body;
        EXPECT_EQ(2, numberOf(parse(answer)["status"][0]["code"])) << port << " " << handleType;
    }
    const HttpResponse refused = full("POST", "/loadIndirectAgent", body("5989", "1"));
    EXPECT_EQ(500, refused.status) << refused.body;
    EXPECT_NE(0, numberOf(parse(refused)["status"][0]["code"])) << refused.body;
}

// The older foreign-configuration paths the summary links say what the
// current resource says: controller 0's foreign drive group on drives 22 and
// 23; every other controller has none, and its spare list answers so.
TEST_F(ClientErrors, TheOlderForeignPathsShowTheForeignConfiguration)
{
    const HttpResponse current = full("GET", "/servers/0/controllers/0/foreignconfiguration");
    ASSERT_EQ(200, current.status) << current.body;
    ASSERT_NE(std::string::npos, current.body.find("/virtualDrives/f4")) << current.body;

    const HttpResponse older = full("GET", "/controller/0/foreignConfiguration");
    ASSERT_EQ(200, older.status) << older.body;
    json::Object document = parse(older);
    const json::Array& groups = document["value"];
    ASSERT_EQ(1u, groups.Size()) << older.body;
    std::vector<std::string> drives;
    for (const json::UnknownElement& span : groups[0]["span"].CastTo<json::Array>()) {
        for (const json::UnknownElement& drive : span["participatingDrives"].CastTo<json::Array>()) {
            drives.push_back(textOf(drive["uri"]).substr(PREFIX.size()));
            EXPECT_EQ("UNCONFIGURED-GOOD", textOf(drive["state"])) << older.body;
        }
    }
    EXPECT_EQ((std::vector<std::string>{"/controller/0/physicalDisk/22", "/controller/0/physicalDisk/23"}),
              drives);
    EXPECT_EQ(4, numberOf(groups[0]["logicalDriveInfo"][0]["targetId"])) << older.body;

    // The summary links the spare list of every controller: each answers.
    const HttpResponse summary = full("GET", "/summary");
    ASSERT_EQ(200, summary.status);
    std::vector<std::string> controllers;
    const std::regex link(PREFIX + "/controller/([0-9]+)/foreignSpareDisks");
    for (std::sregex_iterator at(summary.body.begin(), summary.body.end(), link), end; at != end; ++at) {
        controllers.push_back((*at)[1].str());
    }
    EXPECT_EQ((std::vector<std::string>{"0", "1", "2", "3"}), controllers) << summary.body;
    for (const std::string& controller : controllers) {
        const std::string spares = "/controller/" + controller + "/foreignSpareDisks";
        const HttpResponse answer = full("GET", spares);
        EXPECT_EQ(200, answer.status) << spares << " " << answer.body;
        EXPECT_EQ(0, numberOf(parse(answer)["status"][0]["code"])) << spares << " " << answer.body;
        const HttpResponse afterImport =
            full("GET", "/servers/0/controller/" + controller + "/readconfigafterimport");
        EXPECT_EQ(200, afterImport.status) << controller << " " << afterImport.body;
    }
    EXPECT_EQ(std::vector<std::string>(), writesSince());
}

// The server detail links the batch resource, which takes POST: a GET of
// the link answers 405 naming the method it takes.
TEST_F(ClientErrors, ALinkToAWriteResourceNamesTheMethodItTakes)
{
    const HttpResponse detail = full("GET", "/serverdetail/0");
    ASSERT_EQ(200, detail.status) << detail.body;
    json::Object document = parse(detail);
    const std::string batch = textOf(document["value"]["uris"]["batch"]);
    ASSERT_EQ(PREFIX + "/servers/0/batch", batch);
    const HttpResponse answer = full("GET", batch.substr(PREFIX.size()));
    EXPECT_EQ(405, answer.status);
    EXPECT_EQ("POST", answer.header("Allow"));
    // A path no route serves with any method names none.
    const HttpResponse nothing = full("GET", "/servers/0/nothing-here");
    EXPECT_EQ("", nothing.header("Allow"));
    // A route served with several methods names the others.
    EXPECT_EQ("GET, DELETE", full("PUT", "/servers/0/controllers/0/eventhistory", "{}").header("Allow"));
}

// The older event-history path answers what the monitor's resource answers.
TEST_F(ClientErrors, TheOlderEventHistoryPathAnswersTheHistory)
{
    const HttpResponse current = full("GET", "/servers/0/controllers/0/eventhistory");
    ASSERT_EQ(200, current.status) << current.body;
    const HttpResponse older = full("GET", "/controller/0/eventhistory");
    EXPECT_EQ(200, older.status) << older.body;
    EXPECT_TRUE(parse(current) == parse(older)) << current.body << "\n" << older.body;
}

// The health of a drive or a virtual drive is asked for by its "uri" alone,
// as the guide shows it, or with its id beside it as a text or a number.
TEST_F(ClientErrors, TheHealthOfAnElementNamedByItsUri)
{
    const std::string health = "/servers/0/controllers/0/health";
    const std::string c0 = PREFIX + "/servers/0/controllers/0";
    const struct {
        const char* type;
        std::string uri;
        const char* id;
    } cases[] = {
        {"PHYSICAL-DEVICE", c0 + "/physicalDevices/8", "8"},
        {"VIRTUAL-DRIVE", c0 + "/virtualDrives/0", "0"},
    };
    for (const auto& c : cases) {
        const std::string common =
            std::string(R"({"type":")") + c.type + R"(","details":true,"uri":")" + c.uri + "\"";
        const HttpResponse alone = full("POST", health, common + "}");
        ASSERT_EQ(200, alone.status) << c.type << " " << alone.body;
        EXPECT_NE(std::string::npos, alone.body.find("\"state\"")) << alone.body;
        for (const std::string& id : {std::string("\"") + c.id + "\"", std::string(c.id)}) {
            const HttpResponse named = full("POST", health, common + R"(,"deviceId":)" + id + "}");
            EXPECT_EQ(200, named.status) << c.type << " " << id << " " << named.body;
            EXPECT_EQ(alone.body, named.body) << c.type << " " << id;
        }
        // An id that names another element than the uri is refused.
        const HttpResponse other = full("POST", health, common + R"(,"deviceId":9})");
        EXPECT_EQ(400, other.status) << other.body;
    }
}

} // namespace
