// The body-type table end to end: every write route the plugin manager
// registers (docs/ROUTES.md's POST, PUT and DELETE rows that take a body),
// walked through nginx with a full-access session over the default simulated
// hardware with a free space in drive group 2 (fixtures/id-matrix-hardware.json:
// its RAID 6 virtual drive holds 1000 of its 4000 GB) and the factory alert
// configuration. Each route has a body that names real elements; for each member
// of it (objects walked through, an array through its first element) the
// walk sends the body with that one member replaced:
//
//   - by a value of another JSON kind (a text for a number, a truth value or
//     a container, a truth value for a text), and
//   - by a value outside every range (1e20 for a number, a text no member
//     takes for a closed set of texts).
//
// Neither may become a default. For every variant the answer refuses (an
// HTTP error, or the failure code in the "status" object of the older
// resources that answer failures with 200) and the simulator's trace shows
// no command that changes anything.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::Route;

// The path values that name real elements of the default hardware: the
// Brimlok controller 0, its RAID 0 virtual drive 3, its unconfigured SSD 20,
// drive group 0 (the RAID 1 of drives 8 and 9), lane 4 and PHY 2.
const std::map<std::string, std::string> FILL = {
    {"{server_id}", "0"},
    {"{controller_id}", "0"},
    {"{virtualdrive_id}", "3"},
    {"{logicaldrive_id}", "3"},
    {"{physical_device_id}", "20"},
    {"{drivegroup_id}", "0"},
    {"{lane_id}", "4"},
    {"{phy_id}", "2"},
    {"{managedservers_id}", "peer-0"},
    {"{file_id}", "0000000001"},
};

// The controller of a family's own routes, and of the routes only another
// controller than 0 offers.
const std::map<std::string, std::string> FAMILY_CONTROLLER = {
    {"/gx3/", "2"}, {"/pzk/", "1"}, {"/operations/BEHAVIOR", "1"}};

std::string drive(int device)
{
    return "\"" + std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0/physicalDevices/" +
           std::to_string(device) + "\"";
}

std::string virtualDrive(int target)
{
    return "\"" + std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0/virtualDrives/" +
           std::to_string(target) + "\"";
}

// The free space of drive group 2, as its list names it.
std::string s_freeSpace;

// The bodies, by verb and template; each names real elements and holds
// every member its route reads.
std::map<std::string, std::string> bodies()
{
    const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    const std::string vd = c + "/virtualdrives/{virtualdrive_id}/operations/";
    const std::string pd = c + "/physicalDevices/{physical_device_id}/operations/";
    const std::string dg = c + "/drivegroups/{drivegroup_id}/operations/";
    const std::string newDrives = drive(20) + ", " + drive(21);
    return {
        {"POST " + dg + "MIGRATION",
         R"({"action": "START", "parameters": {"raidLevel": "5", "physicalDevices": [)" + drive(8) + ", " +
             drive(9) + ", " + drive(20) + "]}}"},
        {"POST " + dg + "PROTECTION", R"({"action": "DISABLE"})"},
        {"POST " + c + "/foreignconfiguration", R"({"action": "IMPORT"})"},
        {"POST " + dg + "HIDE", R"({"action": "ENABLE"})"},
        {"POST " + dg + "SECURITY", R"({"action": "ENABLE"})"},
        {"POST " + dg + "TRANSPORT-READY", R"({"action": "CLEAR"})"},
        {"POST " + c + "/drivegroups",
         R"({"parameters": [{"newDrivedriveGroup": {"raidLevel": "1", "physicalDevices": [)" + newDrives +
             R"(], "spanDrives": [{}]}, "newVirtualDrives": [{"name": "x", "size": {"storage": )"
             R"({"value": 10, "unit": "GB"}}, "stripeSize": {"value": 64, "unit": "KB"}}], "newSpares": []}]})"},
        {"POST " + c + "/virtualdrives",
         R"({"parameters": [{"driveGroup": {"raidLevel": "1", "physicalDevices": [)" + newDrives +
             R"(], "spanDrives": [2]}, "virtualDrives": [{"name": "x", "size": {"storage": )"
             R"({"value": 1, "unit": "GB"}}}], "spares": []}]})"},
        {"POST " + pd + "LOCATE", R"({"action": "START", "parameters": {"locateTimeInSec": 30}})"},
        {"POST " + vd + "LOCATE", R"({"action": "START", "parameters": {"locateTimeInSec": 30}})"},
        {"POST /servers/{server_id}/gx3/controllers/{controller_id}/operations/fw-flash",
         R"({"parameters": {"id": "0000000001", "imageType": 1}})"},
        // Virtual drive 3 (RAID 0) and drive 20 (unconfigured SSD).
        {"POST " + vd + "CONSISTENCY-CHECK", R"({"action": "START"})"},
        {"POST " + vd + "BACKGROUND-CONSISTENCY-CHECK", R"({"action": "DISABLE"})"},
        {"POST " + vd + "ERASE", R"({"action": "START", "parameters": {"eraseType": "THOROUGH"}})"},
        {"POST " + vd + "EXPANSION",
         R"({"action": "START", "parameters": {"newSize": {"storage": {"value": 10, "unit": "GB"}}}})"},
        {"POST " + vd + "HIDE", R"({"action": "ENABLE"})"},
        {"POST " + vd + "INITIALIZATION", R"({"action": "FAST"})"},
        {"POST " + vd + "TORVANE", R"({"action": "ASSIGN"})"},
        {"POST " + vd + "DELETE", R"({"action": "START", "parameters": {"purgeCache": true}})"},
        {"POST " + pd + "SPARE", R"({"action": "CREATE", "parameters": {"spareType": "GLOBAL-HOT-SPARE"}})"},
        {"POST " + pd + "STATE-CHANGE", R"({"action": "START", "parameters": {"state": "OFFLINE"}})"},
        {"POST " + pd + "ERASE", R"({"action": "START", "parameters": {"eraseType": "NORMAL"}})"},
        {"POST " + pd + "INITIALIZATION", R"({"action": "START", "parameters": {"isDestructive": true}})"},
        {"POST " + pd + "CLEAR", R"({"action": "START", "parameters": {"isDestructive": true}})"},
        {"POST " + pd + "REBUILD", R"({"action": "START"})"},
        {"POST " + pd + "COPYBACK", R"({"action": "START"})"},
        {"POST " + pd + "REMOVAL", R"({"action": "PREPARE"})"},
        {"POST " + pd + "SECURITY", R"({"action": "START"})"},
        {"POST " + c + "/operations/PATROL-READ", R"({"action": "START"})"},
        {"POST " + c + "/operations/CONSISTENCY-CHECK",
         R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL"}})"},
        {"POST " + c + "/operations/PROFILE", R"({"action": "CHANGE", "parameters": {"id": 2}})"},
        {"POST " + c + "/alarm/operations/STATE-CHANGE", R"({"action": "SILENCE"})"},
        // A schedule, whose members the operation reads below "parameters"
        // (the flat body below is the older collection's).
        {"POST " + c + "/energypack/operations/LEARN",
         R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "interval": {"value": 4, "unit": "WEEK"}, )"
         R"("delayInHours": 2, "nextLearnDateTime": "2030-01-01T00:00:00", "startImmediately": false}})"},
        {"POST " + c + "/lanes/{lane_id}/operations/LANE-SPEED",
         R"({"action": "SET", "parameters": {"maxLaneSpeed": "2.5GT"}})"},
        {"POST " + c + "/phys/{phy_id}/operations/LINK-SPEED",
         R"({"action": "SET", "parameters": {"maxLinkSpeed": "6G"}})"},
        {"POST " + c + "/operations/PINNED-CACHE", R"({"action": "DISCARD"})"},
        {"PUT " + c + "/virtualdrives/{virtualdrive_id}", R"({"name": "x3"})"},
        {"POST " + c + "/operations/CONFIGURATION", R"({"action": "PURGE"})"},
        {"POST " + c + "/operations/PERSONALITY", R"({"action": "CHANGE", "parameters": {"mode": "HBA"}})"},
        {"POST " + c + "/operations/SECURITY",
         R"({"action": "CHANGE", "parameters": {"mode": "LKM", "verification": "v", "securityKeyId": "k", )"
         R"("securityKey": "s", "passPhrase": "p"}})"},
        {"POST " + c + "/operations/TORVANE",
         R"({"action": "ASSIGN", "virtualDrives": [)" + virtualDrive(3) + "]}"},
        {"POST " + c + "/energypack/Operations",
         R"({"action": "SCHEDULE", "mode": "AUTO", "interval": {"value": 4, "unit": "WEEK"}, )"
         R"("delay": {"year": 0, "month": 0, "day": 0, "hour": 1, "minute": 0, "second": 0}})"},
        {"POST /servers/{server_id}/bk/controllers/{controller_id}/operations/fw-flash",
         R"({"parameters": {"id": "0000000001"}})"},
        {"POST /bk/controller/{controller_id}/cacheableLogicalDrives", R"({"ldList": [3]})"},
        {"POST /pzk/controller/{controller_id}", R"({"modifiableProperties": {"perfCollectionEnabled": 1}})"},
        {"PUT /controller/{controller_id}/physicaldevice/{physical_device_id}", R"({"hotSpare": true})"},
        {"POST /loglevel", R"({"loglevel": 2})"},
        {"POST /loadIndirectAgent",
         R"({"serverIP": "192.0.2.1", "nameSpace": "root/ns", "username": "u", "password": "p", "port": 5989, )"
         R"("handleType": 1, "interoNameSpace": "root/interop", "systemId": "192.0.2.1", "sessionId": "s"})"},
        {"POST " + c + "/ttylog/operations/REPORT", R"({"action": "DOWNLOAD"})"},
        {"POST /servers/{server_id}/controllers/{controller_id}/operations/fw-flash",
         R"({"parameters": {"id": "0000000001"}})"},
        // Controller 1, which offers behaviour modes.
        {"POST " + c + "/operations/BEHAVIOR",
         R"({"action": "CHANGE", "parameters": {"mode": "EPD", "parameters": {"enableSESManagement": true, )"
         R"("enableAutoSecure": true, "enableLowLatencyWithDRAM": true, "enableForceLowLatency": true, )"
         R"("enableErrorRecovery": true, "enableFailOnError": true, "enablePinnedCache": true, )"
         R"("enableMultipath": true, "enableXCopy": true, "enableMultiInit": true, )"
         R"("smartMode": "UNIT-ATTENTION"}}})"},
        {"PUT " + c,
         R"({"operationRate": {"rebuildPercentage": 30, "patrolReadPercentage": 30, "bgiPercentage": 30, )"
         R"("ccPercentage": 30, "reconPercentage": 30}, "abortConsistencyCheckOnError": true, )"
         R"("enableSSDAutoCopyBackOnSMARTError": true, "powerSaving": {"enableSpinDownUnconfigured": true, )"
         R"("enableSpinDownHS": true, "spinDownTimeInMin": 30}, "SESAssociationTypeInMultiPathConfig": "PORT"})"},
        {"POST /controller/{controller_id}/logicaldrive/{logicaldrive_id}",
         R"({"name": "x3", "writePolicy": "0"})"},
        {"POST /controller/{controller_id}/virtualdrives",
         R"({"parameters": [{"freeSpace": ")" + s_freeSpace +
             R"(", "virtualDrives": [{"name": "x", "size": {"storage": {"value": 10, "unit": "GB"}}, )"
             R"("stripeSize": {"value": 64, "unit": "KB"}}]}]})"},
        // The factory configuration's e-mail action, with a login.
        {"PUT /servers/{server_id}/alertConfiguration",
         R"({"global": [{"severity": "INFO", "actions": ["systemlog"]}], "actions": [{"name": "email", )"
         R"("type": "EMAIL", "isActive": true, "host": "127.0.0.1", "port": 25, "sender": "alerts@localhost", )"
         R"("to": ["ops@example.com"], "authentication": {"type": "LOGIN"}, "username": "u", "password": "p"}]})"},
        {"POST " + c + "/health", R"({"type": "CONTROLLER", "details": true, "uri": ")" +
                                      std::string(e2e::E2EServer::URI_PREFIX) +
                                      R"(/servers/0/controllers/0"})"},
        // To a loopback port nothing listens on: the body itself is refused
        // there, and no variant may reach any other mail server.
        {"POST /servers/{server_id}/alertConfiguration/operations/test",
         R"({"subType": "NONE", "action": "EMAIL", "parameters": {"actions": [{"type": "EMAIL", "name": "e", )"
         R"("sender": "a@example.com", "host": "127.0.0.1", "port": 9, "to": ["ops@example.com"], )"
         R"("username": "u", "password": "p", "authentication": {"type": "NONE"}}]}})"},
    };
}

// The write routes the table does not walk, each for its reason; every
// other POST, PUT and DELETE the server registers must have a body above.
const std::set<std::string> NOT_WALKED = {
    // Sessions and batches: credentials have their own tests, and a batch's
    // sub-requests are each its route's.
    "POST /servers/{server_id}/login",
    "DELETE /servers/{server_id}/login",
    "POST /servers/{server_id}/batch",
    // Reached in process only, never with a client's body.
    "POST /user_",
    "DELETE /user_",
    "PUT /event_",
    "POST /servers/{server_id}/controllers/{controller_id}/setTime",
    // Uploads: a file, not members of a JSON body.
    "POST /servers/{server_id}/operations/upload-file",
    "PUT /controller/{controller_id}/firmware/{file_id}",
    "POST /controllers/firmwares",
    // The repository's cache resources: they read no member and change nothing.
    "POST /forcecache",
    "POST /controller/{controller_id}/selectivecache",
    // Managed servers: a gateway's, with no simulated hardware behind them.
    "POST /managedservers",
    "PUT /managedservers/{managedservers_id}",
    // Writes that read no body.
    "POST /rollback",
    "POST /servers/{server_id}/controllers/{controller_id}/event/operations/REPORT",
    "POST /servers/{server_id}/controllers/{controller_id}/operations/REPORT",
    "POST /servers/{server_id}/server/operations/REPORT",
    "DELETE /controller/{controller_id}/logicaldrive/{logicaldrive_id}",
    "DELETE /managedservers/{managedservers_id}",
    "DELETE /servers/{server_id}/controllers/{controller_id}/configuration",
    "DELETE /servers/{server_id}/controllers/{controller_id}/eventhistory",
    "DELETE /servers/{server_id}/controllers/{controller_id}/foreignconfiguration",
    "DELETE /servers/{server_id}/controllers/{controller_id}/ttylog",
};

// Routes that read and change nothing: any answer will do, the trace shows
// no command that changes anything.
const std::set<std::string> READS_ONLY = {
    "POST /servers/{server_id}/controllers/{controller_id}/health",
};

// Members whose texts are free (names, drive URIs: another table checks
// what a URI names), so no text is out of their range.
const std::set<std::string> FREE_TEXT = {
    "parameters.physicalDevices[0]",
    "parameters[0].newDrivedriveGroup.physicalDevices[0]",
    "parameters[0].driveGroup.physicalDevices[0]",
    "parameters[0].newVirtualDrives[0].name",
    "parameters[0].virtualDrives[0].name",
    "parameters.id",
    "name",
    "parameters.verification",
    "parameters.securityKeyId",
    "parameters.securityKey",
    "parameters.passPhrase",
    "virtualDrives[0]",
    "nameSpace",
    "username",
    "password",
    "interoNameSpace",
    "systemId",
    "sessionId",
    "parameters[0].freeSpace",
    // The alert configuration: action names, an action of another type
    // (stored as sent), the addresses, the login, and an authentication
    // type (any but "NONE" logs in).
    "global[0].actions[0]",
    "actions[0].name",
    "actions[0].type",
    "actions[0].host",
    "actions[0].sender",
    "actions[0].to[0]",
    "actions[0].authentication.type",
    "actions[0].username",
    "actions[0].password",
};

// Members whose value their route never reads, by the end of the route's
// template: a drive group's spans are counted, each entry stands for one
// span whatever it holds; a drive's clear takes no parameter, its START
// clears whatever "parameters" holds.
const std::set<std::pair<std::string, std::string>> UNREAD = {
    {"/drivegroups", "parameters[0].newDrivedriveGroup.spanDrives[0]"},
    {"/operations/CLEAR", "parameters.isDestructive"},
};

bool unread(const std::string& routeKey, const std::string& member)
{
    for (const auto& entry : UNREAD) {
        const std::string& end = entry.first;
        if (member == entry.second && routeKey.size() >= end.size() &&
            routeKey.compare(routeKey.size() - end.size(), end.size(), end) == 0) {
            return true;
        }
    }
    return false;
}

// A variant: the body with one member replaced.
struct Variant {
    std::string member; // its path, "a.b[0].c"
    std::string what;   // "another kind" or "out of range"
    std::string body;
};

std::string written(const json::Object& object)
{
    std::string text;
    json::Writer::Write(object, text);
    return text;
}

json::Object read(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// The replacements of one value: of another kind, and out of range ("" when
// its kind has no range).
std::pair<json::UnknownElement, json::UnknownElement> replacements(const json::UnknownElement& value,
                                                                   bool freeText, bool& hasRange)
{
    hasRange = false;
    if (value.Is<json::Number>()) {
        hasRange = true;
        return {json::String("abc"), json::Number(1e20)};
    }
    if (value.Is<json::String>()) {
        hasRange = !freeText;
        return {json::Boolean(true), json::String("NOT-A-VALUE")};
    }
    return {json::String("x"), json::Null()};
}

// Every member below `at` (whose path is `path`), replaced in turn in
// `rootElement`, the whole body, which each variant writes out.
void collect(const std::string& routeKey, json::UnknownElement& at, const std::string& path,
             json::UnknownElement& rootElement, std::vector<Variant>& out)
{
    auto replaceWith = [&](json::UnknownElement& slot, const std::string& member) {
        if (unread(routeKey, member)) {
            return;
        }
        const json::UnknownElement kept = slot;
        bool hasRange = false;
        const auto both = replacements(kept, FREE_TEXT.count(member) != 0, hasRange);
        slot = both.first;
        out.push_back({member, "another kind", written(rootElement.CastTo<json::Object>())});
        if (hasRange) {
            slot = both.second;
            out.push_back({member, "out of range", written(rootElement.CastTo<json::Object>())});
        }
        slot = kept;
    };
    if (at.Is<json::Object>()) {
        json::Object& object = at.ConvertTo<json::Object>();
        for (json::Object::iterator it = object.begin(); it != object.end(); ++it) {
            const std::string member = path.empty() ? it->name : path + "." + it->name;
            replaceWith(it->element, member);
            collect(routeKey, it->element, member, rootElement, out);
        }
    } else if (at.Is<json::Array>()) {
        json::Array& array = at.ConvertTo<json::Array>();
        if (!array.Empty()) {
            const std::string member = path + "[0]";
            replaceWith(array[0], member);
            collect(routeKey, array[0], member, rootElement, out);
        }
    }
}

std::vector<Variant> variantsOf(const std::string& routeKey, const std::string& body)
{
    json::UnknownElement copy(read(body));
    std::vector<Variant> out;
    collect(routeKey, copy, "", copy, out);
    return out;
}

bool refuses(const HttpResponse& answer)
{
    if (answer.status >= 300) {
        return true;
    }
    const std::string code = e2e::statusCode(answer);
    return !code.empty() && code != "0";
}

class BodyTypes : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options =
            sessionOptions({{e2e::VOLATILE_REFRESH_SETTING, e2e::VOLATILE_REFRESH_A_DAY}});
        // The monitor's writes (the indirect agent, the alert configuration) too.
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/id-matrix-hardware.json";
        ASSERT_TRUE(traceSimulator("bodytypes", options));
        startServer(options);
        s_routes = e2e::registeredRoutes(ORVIK_E2E_LIST_ROUTES, s_server->home() + "/plugins");
        const HttpResponse spaces = full("GET", "/servers/0/controllers/0/drivegroups/2/freespaces");
        ASSERT_EQ(200, spaces.status) << spaces.body;
        json::Object list = e2e::parse(spaces);
        const json::Array& values = list["values"];
        ASSERT_FALSE(values.Empty()) << "no free space in drive group 2: " << spaces.body;
        s_freeSpace = e2e::textOf(values[0]["self"]["uri"]);
    }
    static void TearDownTestSuite()
    {
        s_routes.clear();
        s_freeSpace.clear();
        TracedSessionsTest::TearDownTestSuite();
    }

    static std::string pathOf(const Route& route)
    {
        std::string path = route.uriTemplate;
        for (const auto& family : FAMILY_CONTROLLER) {
            if (path.find(family.first) != std::string::npos) {
                path.replace(path.find("{controller_id}"), 15, family.second);
            }
        }
        for (const auto& fill : FILL) {
            for (std::size_t at = path.find(fill.first); at != std::string::npos;
                 at = path.find(fill.first)) {
                path.replace(at, fill.first.size(), fill.second);
            }
        }
        return path;
    }

    static std::vector<Route> s_routes;
};

std::vector<Route> BodyTypes::s_routes;

TEST_F(BodyTypes, NoWronglyTypedOrOutOfRangeMemberIsActedOn)
{
    const std::map<std::string, std::string> table = bodies();
    std::set<std::string> walked;
    e2e::TraceCursor trace(s_trace);
    for (const Route& route : s_routes) {
        const auto body = table.find(route.key());
        if (body == table.end()) {
            continue;
        }
        walked.insert(route.key());
        const std::vector<Variant> variants = variantsOf(route.key(), body->second);
        EXPECT_FALSE(variants.empty()) << route.key();
        for (const Variant& v : variants) {
            HttpResponse answer;
            const std::string sent =
                e2e::commandsOf(trace, [&] { answer = full(route.verb, pathOf(route), v.body); });
            const std::string where = route.key() + " with " + v.member + " of " + v.what + ": " + v.body;
            ASSERT_NE(0, answer.status) << where << ": " << answer.error;
            EXPECT_TRUE(READS_ONLY.count(route.key()) != 0 || refuses(answer))
                << where << " answers " << answer.status << " " << answer.body;
            for (const e2e::TracedCommand& c : e2e::tracedCommands(sent)) {
                EXPECT_TRUE(c.reads()) << where << " changes state: " << c.line;
            }
        }
    }
    // Every body of the table belongs to a registered route.
    for (const auto& row : table) {
        EXPECT_EQ(1u, walked.count(row.first)) << row.first << " is no registered route";
    }
}

// The routes whose member of another kind is refused 400 with the route's
// own refusal (its code here), never with an answer no route gives on
// purpose: the failure {1, "failure"} of an escaped exception, or 400 with
// an empty body. A row with a member stands for that member alone, one
// without for every member of the body.
struct KindRefusal {
    const char* routeEnd;
    const char* member;
    const char* code;
};
const KindRefusal KIND_REFUSALS[] = {
    {"/energypack/Operations", "", "69637"},
    {"/energypack/operations/LEARN", "action", "69637"},
    {"/energypack/operations/LEARN", "parameters", "5002"},
    {"/energypack/operations/LEARN", "parameters.interval", "5002"},
    {"/energypack/operations/LEARN", "parameters.interval.value", "5002"},
    {"/energypack/operations/LEARN", "parameters.interval.unit", "5002"},
    {"/energypack/operations/LEARN", "parameters.delayInHours", "5002"},
    {"/energypack/operations/LEARN", "parameters.nextLearnDateTime", "5002"},
    {"/energypack/operations/LEARN", "parameters.startImmediately", "5002"},
    {"/physicalDevices/{physical_device_id}/operations/CLEAR", "", "69637"},
    {"/physicalDevices/{physical_device_id}/operations/COPYBACK", "", "69637"},
    {"/physicalDevices/{physical_device_id}/operations/ERASE", "", "69637"},
    {"/physicalDevices/{physical_device_id}/operations/LOCATE", "", "69637"},
    {"/physicalDevices/{physical_device_id}/operations/REBUILD", "", "69637"},
    {"/physicalDevices/{physical_device_id}/operations/REMOVAL", "", "69637"},
    {"/physicalDevices/{physical_device_id}/operations/SECURITY", "", "69637"},
    {"/physicalDevices/{physical_device_id}/operations/SPARE", "", "69637"},
    {"/physicalDevices/{physical_device_id}/operations/STATE-CHANGE", "", "69637"},
    {"/virtualdrives/{virtualdrive_id}/operations/BACKGROUND-CONSISTENCY-CHECK", "", "2"},
    {"/virtualdrives/{virtualdrive_id}/operations/CONSISTENCY-CHECK", "", "2"},
    {"/virtualdrives/{virtualdrive_id}/operations/INITIALIZATION", "", "2"},
    {"/virtualdrives/{virtualdrive_id}/operations/DELETE", "", "5065"},
    {"/virtualdrives/{virtualdrive_id}/operations/HIDE", "", "5065"},
    {"/virtualdrives/{virtualdrive_id}/operations/ERASE", "", "5002"},
    {"/virtualdrives/{virtualdrive_id}/operations/TORVANE", "", "5002"},
    {"/virtualdrives/{virtualdrive_id}/operations/EXPANSION", "action", "2"},
    {"/virtualdrives/{virtualdrive_id}/operations/EXPANSION", "parameters", "5002"},
    {"/physicaldevice/{physical_device_id}", "", "2"},
};

const KindRefusal* kindRefusalOf(const std::string& routeKey, const std::string& member)
{
    for (const KindRefusal& row : KIND_REFUSALS) {
        const std::string end = row.routeEnd;
        if (routeKey.size() >= end.size() &&
            routeKey.compare(routeKey.size() - end.size(), end.size(), end) == 0 &&
            (row.member[0] == '\0' || member == row.member)) {
            return &row;
        }
    }
    return nullptr;
}

TEST_F(BodyTypes, AMemberOfAnotherKindIsRefusedWithTheRoutesOwnRefusal)
{
    const std::map<std::string, std::string> table = bodies();
    std::set<const KindRefusal*> met;
    for (const Route& route : s_routes) {
        const auto body = table.find(route.key());
        if (body == table.end()) {
            continue;
        }
        for (const Variant& v : variantsOf(route.key(), body->second)) {
            const KindRefusal* row = kindRefusalOf(route.key(), v.member);
            if (v.what != "another kind" || row == nullptr) {
                continue;
            }
            met.insert(row);
            const HttpResponse answer = full(route.verb, pathOf(route), v.body);
            EXPECT_EQ(400, answer.status) << route.key() << " with " << v.member << ": " << answer.body;
            EXPECT_EQ(row->code, e2e::statusCode(answer)) << route.key() << " with " << v.member;
        }
    }
    for (const KindRefusal& row : KIND_REFUSALS) {
        EXPECT_EQ(1u, met.count(&row)) << row.routeEnd << " " << row.member << " walked no variant";
    }
}

// Every write route has a body in the table, or its reason not to.
TEST_F(BodyTypes, EveryWriteRouteIsWalkedOrSaysWhyNot)
{
    const std::map<std::string, std::string> table = bodies();
    for (const Route& route : s_routes) {
        if (!route.changesState()) {
            continue;
        }
        const std::string key = route.key();
        const int places = static_cast<int>(table.count(key) + NOT_WALKED.count(key));
        EXPECT_EQ(1, places) << key << ": in the table or NOT_WALKED, and in one only";
    }
}

// The ZQ controller 1 and the GX3 controller 2 keep no properties record:
// a rate change names nothing they would change, and says so as the
// Brimlok controller does.
TEST_F(BodyTypes, APropertiesChangeOfAFamilyWithoutThemIsRefused)
{
    e2e::TraceCursor trace(s_trace);
    for (const char* controller : {"1", "2"}) {
        HttpResponse answer;
        const std::string sent = e2e::commandsOf(trace, [&] {
            answer = full("PUT", std::string("/servers/0/controllers/") + controller,
                          R"({"operationRate": {"ccPercentage": 33}})");
        });
        EXPECT_EQ(400, answer.status) << controller << ": " << answer.body;
        EXPECT_EQ("5002", e2e::statusCode(answer)) << controller << ": " << answer.body;
        for (const e2e::TracedCommand& c : e2e::tracedCommands(sent)) {
            EXPECT_TRUE(c.reads()) << controller << " changes state: " << c.line;
        }
    }
}

} // namespace
