// The id matrix end to end: every REST API that the plugin manager registers
// (the built-in plugins and the Repository, Monitor and Gateway plugin
// libraries over the controller simulator), walked through nginx with a
// full-access session. Each numeric value of a path is sent, one at a time,
// as a missing id (254) and as each boundary id (255, 256, 65535, 65536,
// 4294967296, -1, "1a", empty, " 1", "1 ", tab-1) while the path's other values name real
// elements; a write gets a body that would pass for a real element, so that
// nothing is refused for its body alone.
//
// None of these ids names an element of the simulated hardware
// (fixtures/id-matrix-hardware.json), so for every one of them:
//
//   - Nothing changes: every command the simulator receives while the
//     request runs is a read (its trace, DROVEX_SIM_TRACE).
//   - A read goes only to the controller the path names (none when the id
//     stands for the server or the controller), and a read of a drive, a
//     virtual drive or an enclosure carries the id the path named, never one
//     it was cut down to (256 read as target 0, "1a" as 1, ...); a drive
//     group the path does not name has no member to read.
//   - A boundary id is refused (an HTTP error, a failure code in the
//     "status" object, the empty document of the older resources) or
//     answered exactly as the missing id is, never with another element's
//     document; and where a read of the missing id succeeds, it does not
//     answer what the element the path's fill names answers.
//
// A controller index that fits 16 bits but names no controller (254, 65535)
// is answered on every route exactly as the first index past 16 bits
// (65536) is, HTTP status and status code alike, and changes nothing.
//
// A NUL inside an id, percent-encoded or raw, is refused by the front web
// server before the request reaches the server, and changes nothing.
//
// The ids inside request bodies are walked the same way: every write that
// names drives or drive groups by URI gets, in one URI at a time, an id past
// 16 bits that would wrap onto a real drive, digits and more, another
// controller's element, a trailing segment and a drive group out of range;
// each is refused, and nothing changes.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"
#include "e2e/support/OpenRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using e2e::Addressee;
using e2e::HttpResponse;
using e2e::Route;
using e2e::TracedCommand;

// What a path value names, for the trace checks.
enum class Kind { Server, Controller, VirtualDrive, Drive, Enclosure, DriveGroup, Other };

struct PathValue {
    Kind kind;
    std::string fill; // the value that names a real element (controllers: see controllerFill)
    bool element;     // names an element of the controller or of the server: refused when missing
};

// The numeric path values. The others ("{action_name}", managed-server
// identifiers and user names) are text and keep their fill.
const std::map<std::string, PathValue> NUMERIC = {
    // Every server id but "0" and this host's reaches the gateway, which
    // answers for a server it does not manage; the resources describing this
    // program take any server id.
    {"{server_id}", {Kind::Server, "0", false}},
    {"{controller_id}", {Kind::Controller, "0", true}},
    {"{virtualdrive_id}", {Kind::VirtualDrive, "2", true}},
    {"{logicaldrive_id}", {Kind::VirtualDrive, "2", true}},
    {"{physical_device_id}", {Kind::Drive, "10", true}},
    {"{spare_id}", {Kind::Drive, "19", true}},
    {"{enclosure_id}", {Kind::Enclosure, "252", true}},
    {"{drivegroup_id}", {Kind::DriveGroup, "2", true}},
    // Drive group 2's first hole (drive group x 1024 + hole; the drive-group
    // form takes the hole alone).
    {"{freespace_id}", {Kind::Other, "2048", true}},
    {"{lane_id}", {Kind::Other, "4", true}},
    {"{phy_id}", {Kind::Other, "2", true}},
    {"{connector_id}", {Kind::Other, "0", true}},
    {"{event_id}", {Kind::Other, "3", true}},
    // The cluster document is answered alike for every cluster id.
    {"{cluster_id}", {Kind::Other, "0", false}},
    // Alert settings exist for every event code and severity.
    {"{event_code}", {Kind::Other, "15", false}},
    {"{severity_code}", {Kind::Other, "1", false}},
    // The firmware PUT flashes nothing and answers so, whatever file it names.
    {"{file_id}", {Kind::Other, "0000000001", false}},
};

const std::map<std::string, std::string> TEXT_FILL = {
    {"{action_name}", "email"},
    {"{managedservers_id}", "peer-0"},
    {"{user_id}", "admin"},
};

// Reads whose document carries nothing of the element the path names, so
// that a missing one is answered like a real one, and why.
const std::map<std::string, std::string> SAME_FOR_EVERY_ELEMENT = {
    {"GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/operations/SECURITY",
     "the descriptor does not look the drive group up: one without a virtual drive is described by a zeroed "
     "record"},
    {"GET /servers/{server_id}/controllers/{controller_id}/operations/fw-flash",
     "the descriptor lists the uploaded files; a controller whose record does not read is described as one "
     "that needs no reboot"},
};

// A free-space identifier is drive group x 1024 + hole; the drive-group form
// takes only the hole from it, so every decimal identifier of 32 bits names
// a hole of the path's drive group (65536: hole 0).
const std::string HOLE_OF_THE_PATH_GROUP =
    "GET "
    "/servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/freespaces/{freespace_id}";

// Path values that are no element although their name says so, and why.
const std::map<std::string, std::string> NOT_AN_ELEMENT = {
    {"GET /servers/{server_id}/eventMonitoring/{event_id}",
     "the long poll's event index: it acknowledges the events up to it, any number stands for one"},
};

// An id that fits every field and names no element: what a missing element
// answers.
const std::string MISSING = "254";

// The boundary ids, as the path carries them.
// White space around an id is no part of it: " 1", "1 " and tab-1 name no element.
const std::vector<std::string> BOUNDARY = {"255", "256", "65535", "65536", "4294967296", "-1",
                                           "1a",  "",    "%201",  "1%20",  "%091"};

// Controller indexes that fit the command table's 16 bits and name no
// controller of the simulated hardware, and the first index past them: a
// missing controller names no element just as an index out of range does.
const std::vector<std::string> MISSING_CONTROLLERS = {MISSING, "65535"};
const std::string PAST_CONTROLLER_INDEX = "65536";

// The controller of a family's own routes, and the controller id its
// commands carry (the hardware file's ids with the family's type byte).
struct Family {
    const char* type;
    const char* segment;
    std::uint32_t libraryId;
};
const Family FAMILIES[] = {
    {"BK", "/bk/", 0x00000000u},   {"BK", "/pzk/", 0x00000000u},  {"ZQ", "/zq/", 0x05000000u},
    {"GX3", "/gx3/", 0x04000000u}, {"GX2", "/gx2/", 0x02000000u},
};

// The URI of one of the Brimlok controller's (controller 0's) unconfigured drives.
std::string spareDriveUri(int device)
{
    return "\"" + std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0/physicaldevices/" +
           std::to_string(device) + "\"";
}

// A request body that would pass for a real element.
std::string bodyFor(const Route& route)
{
    if (route.verb != "POST" && route.verb != "PUT") {
        return "";
    }
    // New drive groups on the two unconfigured SSDs of controller 0, and its health.
    const std::string drives = spareDriveUri(20) + ", " + spareDriveUri(21);
    const std::map<std::string, std::string> creations = {
        {"POST /controllers/{controller_id}/drivegroups",
         R"({"parameters": [{"newDrivedriveGroup": {"raidLevel": "1", "physicalDevices": [)" + drives +
             R"(], "spanDrives": [{}]}, "newVirtualDrives": [{"name": "x256", "size": {"storage": )"
             R"({"value": 10, "unit": "GB"}}, "stripeSize": {"value": 64, "unit": "KB"}}], "newSpares": []}]})"},
        {"POST /controllers/{controller_id}/virtualdrives",
         R"({"parameters": [{"driveGroup": {"raidLevel": "1", "physicalDevices": [)" + drives +
             R"(], "spanDrives": [2]}, "virtualDrives": [{"name": "x256", "size": {"storage": )"
             R"({"value": 1, "unit": "GB"}}}], "spares": []}]})"},
        {"POST /controllers/{controller_id}/health", R"({"type": "CONTROLLER", "details": true, "uri": ")" +
                                                         std::string(e2e::E2EServer::URI_PREFIX) +
                                                         R"(/servers/0/controllers/0"})"},
    };
    static const std::map<std::string, std::string> byTemplateEnd = {
        {"PUT /virtualdrives/{virtualdrive_id}", R"({"name": "x256"})"},
        {"PUT /physicaldevice/{physical_device_id}", R"({"hotSpare": true})"},
        {"POST /logicaldrive/{logicaldrive_id}", R"({"name": "x256", "writePolicy": "0"})"},
        {"POST /cacheableLogicalDrives", R"({"ldList": [0, 3]})"},
        {"PUT /controllers/{controller_id}", R"({"operationRate": {"ccPercentage": 33}})"},
        {"POST /pzk/controller/{controller_id}",
         R"({"modifiableProperties": {"perfCollectionEnabled": true}})"},
        {"POST /alarm/operations/STATE-CHANGE", R"({"action": "SILENCE"})"},
        {"POST /energypack/operations/LEARN", R"({"action": "START"})"},
        {"POST /energypack/Operations", R"({"action": "START"})"},
        {"POST /lanes/{lane_id}/operations/LANE-SPEED",
         R"({"action": "SET", "parameters": {"maxLaneSpeed": "2.5GT"}})"},
        {"POST /phys/{phy_id}/operations/LINK-SPEED",
         R"({"action": "SET", "parameters": {"maxLinkSpeed": "6G"}})"},
        {"POST /operations/PINNED-CACHE", R"({"action": "DISCARD"})"},
        {"POST /operations/PROFILE", R"({"action": "CHANGE", "parameters": {"id": 2}})"},
        {"POST /operations/PATROL-READ", R"({"action": "START"})"},
        {"POST /operations/CONSISTENCY-CHECK",
         R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL"}})"},
        {"POST /operations/TORVANE", R"({"virtualDrives": [], "action": "ASSIGN"})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/LOCATE", R"({"action": "START"})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/CONSISTENCY-CHECK", R"({"action": "START"})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/BACKGROUND-CONSISTENCY-CHECK",
         R"({"action": "DISABLE"})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/DELETE",
         R"({"action": "START", "parameters": {"purgeCache": true}})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/ERASE",
         R"({"action": "START", "parameters": {"eraseType": "THOROUGH"}})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/EXPANSION",
         R"({"action": "START", "parameters": {"newSize": {"storage": {"value": 10, "unit": "GB"}}}})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/HIDE", R"({"action": "ENABLE"})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/INITIALIZATION", R"({"action": "START"})"},
        {"POST /virtualdrives/{virtualdrive_id}/operations/TORVANE", R"({"action": "ASSIGN"})"},
        {"POST /physicalDevices/{physical_device_id}/operations/LOCATE", R"({"action": "START"})"},
        {"POST /physicalDevices/{physical_device_id}/operations/SPARE",
         R"({"action": "CREATE", "parameters": {"spareType": "GLOBAL-HOT-SPARE"}})"},
        {"POST /physicalDevices/{physical_device_id}/operations/STATE-CHANGE",
         R"({"action": "START", "parameters": {"state": "OFFLINE"}})"},
        {"POST /physicalDevices/{physical_device_id}/operations/ERASE",
         R"({"action": "START", "parameters": {"eraseType": "NORMAL"}})"},
        {"POST /physicalDevices/{physical_device_id}/operations/INITIALIZATION",
         R"({"action": "START", "parameters": {"isDestructive": true}})"},
        {"POST /physicalDevices/{physical_device_id}/operations/CLEAR", R"({"action": "START"})"},
        {"POST /physicalDevices/{physical_device_id}/operations/REBUILD", R"({"action": "START"})"},
        {"POST /physicalDevices/{physical_device_id}/operations/REMOVAL", R"({"action": "START"})"},
        {"POST /physicalDevices/{physical_device_id}/operations/SECURITY", R"({"action": "START"})"},
        {"POST /drivegroups/{drivegroup_id}/operations/HIDE", R"({"action": "ENABLE"})"},
        {"POST /drivegroups/{drivegroup_id}/operations/PROTECTION", R"({"action": "DISABLE"})"},
        {"POST /drivegroups/{drivegroup_id}/operations/SECURITY", R"({"action": "ENABLE"})"},
        {"POST /drivegroups/{drivegroup_id}/operations/TRANSPORT-READY", R"({"action": "CLEAR"})"},
        {"POST /drivegroups/{drivegroup_id}/operations/MIGRATION",
         R"({"action": "START", "parameters": {"raidLevel": "6", "physicalDevices": [18]}})"},
    };
    const std::string key = route.key();
    std::map<std::string, std::string> bodies = byTemplateEnd;
    bodies.insert(creations.begin(), creations.end());
    for (const auto& entry : bodies) {
        const std::string verb = entry.first.substr(0, entry.first.find(' ') + 1);
        const std::string end = entry.first.substr(verb.size());
        if (key.compare(0, verb.size(), verb) == 0 && key.size() >= end.size() &&
            key.compare(key.size() - end.size(), end.size(), end) == 0) {
            return entry.second;
        }
    }
    return "{}";
}

// The number a path value names, when it fits `bits`.
bool namedNumber(const std::string& inPath, unsigned bits, unsigned& number)
{
    const std::string& text = inPath;
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long long value = std::stoull(text);
    if (value >= (1ull << bits)) {
        return false;
    }
    number = static_cast<unsigned>(value);
    return true;
}

// One numeric value of one route, walked through the ids.
struct Probe {
    const Route* route;
    std::string placeholder;
    PathValue value;
    bool element;
    // The controller the path names while this value is walked ("" when it
    // names none, or the walked value is the server or the controller), and
    // the controller id its commands carry.
    std::string controller;
    std::uint32_t libraryId;

    std::string where(const std::string& inPath) const
    {
        return route->key() + " with " + placeholder + " = \"" + inPath + "\"";
    }
};

// The faults of the commands one request with `inPath` sent.
std::vector<std::string> traceFaults(const Probe& probe, const std::string& inPath, const std::string& sent)
{
    std::vector<std::string> faults;
    for (const TracedCommand& c : e2e::tracedCommands(sent)) {
        if (!c.reads()) {
            faults.push_back("changes state: " + c.line);
            continue;
        }
        if (probe.controller.empty()) {
            faults.push_back("reaches a controller the path does not name: " + c.line);
            continue;
        }
        if (c.controller != probe.libraryId) {
            faults.push_back("reaches another controller than the path's: " + c.line);
            continue;
        }
        const Addressee to = c.addressee();
        const Kind kind = probe.value.kind;
        unsigned named = 0;
        if (kind == Kind::VirtualDrive && to == Addressee::VirtualDrive) {
            if (!namedNumber(inPath, 8, named) || c.addresseeId() != named) {
                faults.push_back("reads a virtual drive the path does not name: " + c.line);
            }
        } else if ((kind == Kind::Drive && (to == Addressee::Drive || to == Addressee::Device)) ||
                   (kind == Kind::Enclosure && (to == Addressee::Enclosure || to == Addressee::Device))) {
            if (!namedNumber(inPath, 16, named) || c.addresseeId() != named) {
                faults.push_back("reads a device the path does not name: " + c.line);
            }
        } else if (kind == Kind::DriveGroup && (to == Addressee::VirtualDrive || to == Addressee::Drive)) {
            faults.push_back("reads a member of a drive group the path does not name: " + c.line);
        }
    }
    return faults;
}

// An answer that refuses the request: an HTTP error, a failure code in its
// "status" object or the empty document of the older resources.
bool refuses(const HttpResponse& answer)
{
    if (answer.status >= 400 || answer.body.find_first_not_of(" \t\r\n{}") == std::string::npos) {
        return true;
    }
    const std::string code = e2e::statusCode(answer);
    return !code.empty() && code != "0";
}

// A success that carries more than its status: a document.
bool answersDocument(const HttpResponse& answer)
{
    if (refuses(answer)) {
        return false;
    }
    const json::Object document = e2e::parse(answer);
    for (const std::string& name : e2e::memberNames(document)) {
        if (name != "status") {
            return true;
        }
    }
    return false;
}

// Paths are matched without regard to case: so are the links of answers.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty()) {
        return;
    }
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

class IdMatrix : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        // The long poll answers after a second when no event comes; the
        // monitor's periodic refresh stays out of the walk.
        e2e::ServerOptions options = sessionOptions(
            {{"max_event_response_time", "1"}, {e2e::VOLATILE_REFRESH_SETTING, e2e::VOLATILE_REFRESH_A_DAY}});
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/id-matrix-hardware.json";
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        ASSERT_TRUE(traceSimulator("idmatrix", options));
        startServer(options);
        for (const e2e::ListedController& controller :
             e2e::listedControllers(full("GET", "/servers/0/sasAddresses"))) {
            s_controllers[controller.type] = std::to_string(controller.id);
            for (const Family& family : FAMILIES) {
                if (controller.type == family.type) {
                    s_libraryIds[std::to_string(controller.id)] = family.libraryId;
                }
            }
        }
        s_routes = e2e::registeredRoutes(ORVIK_E2E_LIST_ROUTES, s_server->home() + "/plugins");
    }
    static void TearDownTestSuite()
    {
        s_routes.clear();
        s_controllers.clear();
        s_libraryIds.clear();
        TracedSessionsTest::TearDownTestSuite();
    }

    // The controller the route's own family names, and its commands' controller id.
    static std::pair<std::string, std::uint32_t> controllerFill(const Route& route)
    {
        for (const Family& family : FAMILIES) {
            if (route.uriTemplate.find(family.segment) != std::string::npos) {
                return {s_controllers[family.type], family.libraryId};
            }
        }
        return {s_controllers["BK"], 0x00000000u};
    }

    // The probes of one route: each of its numeric path values.
    static std::vector<Probe> probesOf(const Route& route)
    {
        std::vector<std::string> names;
        const std::regex variable("\\{[^}]*\\}");
        for (auto it = std::sregex_iterator(route.uriTemplate.begin(), route.uriTemplate.end(), variable);
             it != std::sregex_iterator(); ++it) {
            names.push_back(it->str());
        }
        const bool namesController = std::find(names.begin(), names.end(), "{controller_id}") != names.end();
        const auto controller = controllerFill(route);
        std::vector<Probe> probes;
        for (const std::string& name : names) {
            const auto numeric = NUMERIC.find(name);
            if (numeric == NUMERIC.end()) {
                continue;
            }
            const Kind kind = numeric->second.kind;
            const bool pathController = namesController && kind != Kind::Controller && kind != Kind::Server;
            probes.push_back(Probe{&route, name, numeric->second,
                                   numeric->second.element && NOT_AN_ELEMENT.count(route.key()) == 0,
                                   pathController ? controller.first : "", controller.second});
        }
        return probes;
    }

    // The route's path with `inPath` for the probe's value and the fills
    // elsewhere; `upToValue` ends it after that value.
    static std::string pathOf(const Probe& probe, const std::string& inPath, bool upToValue = false)
    {
        const std::regex variable("\\{[^}]*\\}");
        std::string path;
        std::string rest = probe.route->uriTemplate;
        std::smatch found;
        while (std::regex_search(rest, found, variable)) {
            path += found.prefix().str();
            const std::string name = found.str();
            rest = found.suffix().str();
            if (name == probe.placeholder) {
                path += inPath;
                if (upToValue) {
                    return path;
                }
            } else if (name == "{controller_id}") {
                path += controllerFill(*probe.route).first;
            } else if (NUMERIC.count(name) != 0) {
                path += NUMERIC.at(name).fill;
            } else {
                path += TEXT_FILL.at(name);
            }
        }
        return path + rest;
    }

    // The probe's request with `inPath`.
    static HttpResponse send(const Probe& probe, const std::string& inPath)
    {
        return full(probe.route->verb, pathOf(probe, inPath), bodyFor(*probe.route));
    }

    // The answer's status and body with the probe's value written as "<id>",
    // for comparing the answers of different values.
    static std::string normalised(const Probe& probe, const std::string& inPath, const HttpResponse& answer)
    {
        std::string body = lowered(answer.body);
        replaceAll(body, lowered(pathOf(probe, inPath, true)), pathOf(probe, "<id>", true));
        if (!inPath.empty()) {
            replaceAll(body, "\"" + inPath + "\"", "\"<id>\"");
        }
        return std::to_string(answer.status) + " " + body;
    }

    static std::vector<Route> s_routes;
    // The controllers by family ("BK", ...), and their commands' controller ids by path value.
    static std::map<std::string, std::string> s_controllers;
    static std::map<std::string, std::uint32_t> s_libraryIds;
};

std::vector<Route> IdMatrix::s_routes;
std::map<std::string, std::string> IdMatrix::s_controllers;
std::map<std::string, std::uint32_t> IdMatrix::s_libraryIds;

TEST_F(IdMatrix, WalksEveryRouteFamily)
{
    ASSERT_EQ(1u, s_controllers.count("BK"));
    EXPECT_EQ(4u, s_controllers.size());
    std::set<std::string> placeholders;
    std::size_t probes = 0;
    for (const Route& route : s_routes) {
        for (const Probe& probe : probesOf(route)) {
            placeholders.insert(probe.placeholder);
            ++probes;
        }
    }
    // Every numeric path value above is in some route, so none of them is stale.
    EXPECT_EQ(NUMERIC.size(), placeholders.size());
    EXPECT_GT(probes, 300u);
}

TEST_F(IdMatrix, NoIdReachesAnElementThePathDoesNotName)
{
    e2e::TraceCursor trace(s_trace);
    for (const Route& route : s_routes) {
        for (const Probe& probe : probesOf(route)) {
            const bool read = route.verb == "GET";
            // What a real element answers (reads only).
            const HttpResponse real = read ? send(probe, probe.value.fill) : HttpResponse();
            // What a missing element answers.
            HttpResponse missing;
            const std::string missingSent = e2e::commandsOf(trace, [&] { missing = send(probe, MISSING); });
            ASSERT_NE(0, missing.status) << probe.where(MISSING) << ": " << missing.error;
            for (const std::string& fault : traceFaults(probe, MISSING, missingSent)) {
                ADD_FAILURE() << probe.where(MISSING) << " " << fault;
            }
            if (probe.element && read && answersDocument(real) &&
                SAME_FOR_EVERY_ELEMENT.count(route.key()) == 0) {
                EXPECT_NE(normalised(probe, probe.value.fill, real), normalised(probe, MISSING, missing))
                    << probe.where(MISSING) << " answers the document of " << probe.value.fill;
            }
            for (const std::string& inPath : BOUNDARY) {
                HttpResponse answer;
                const std::string sent = e2e::commandsOf(trace, [&] { answer = send(probe, inPath); });
                ASSERT_NE(0, answer.status) << probe.where(inPath) << ": " << answer.error;
                for (const std::string& fault : traceFaults(probe, inPath, sent)) {
                    ADD_FAILURE() << probe.where(inPath) << " " << fault << "\n(answer " << answer.status
                                  << " " << answer.body.substr(0, 300) << ")";
                }
                unsigned hole = 0;
                if (route.key() == HOLE_OF_THE_PATH_GROUP && namedNumber(inPath, 32, hole)) {
                    continue;
                }
                if (probe.element && !refuses(answer)) {
                    EXPECT_EQ(normalised(probe, MISSING, missing), normalised(probe, inPath, answer))
                        << probe.where(inPath) << " answers unlike the missing " << MISSING;
                }
            }
        }
    }
}

// Routes whose controller value does not name the element by itself, and why.
const std::map<std::string, std::string> CONTROLLER_CARRIES_THE_REQUEST = {
    {"POST /servers/{server_id}/controllers/{controller_id}/health",
     "the body's uri names the element; a server's health comes through controller 0 also on a server "
     "without it"},
};

// What tells two answers apart for a client: the HTTP status and the code
// of the "status" object (none for the older resources' documents).
std::string statusAndCode(const HttpResponse& answer)
{
    return std::to_string(answer.status) + " {" + e2e::statusCode(answer) + "}";
}

TEST_F(IdMatrix, AMissingControllerIsAnsweredAsAnIndexOutOfRange)
{
    e2e::TraceCursor trace(s_trace);
    std::size_t walked = 0;
    for (const Route& route : s_routes) {
        for (const Probe& probe : probesOf(route)) {
            if (probe.value.kind != Kind::Controller ||
                CONTROLLER_CARRIES_THE_REQUEST.count(route.key()) != 0) {
                continue;
            }
            ++walked;
            const HttpResponse past = send(probe, PAST_CONTROLLER_INDEX);
            ASSERT_NE(0, past.status) << probe.where(PAST_CONTROLLER_INDEX) << ": " << past.error;
            for (const std::string& missing : MISSING_CONTROLLERS) {
                HttpResponse answer;
                const std::string sent = e2e::commandsOf(trace, [&] { answer = send(probe, missing); });
                ASSERT_NE(0, answer.status) << probe.where(missing) << ": " << answer.error;
                EXPECT_EQ(statusAndCode(past), statusAndCode(answer))
                    << probe.where(missing) << " answers unlike " << PAST_CONTROLLER_INDEX << ": "
                    << answer.body.substr(0, 300);
                for (const TracedCommand& c : e2e::tracedCommands(sent)) {
                    EXPECT_TRUE(c.reads()) << probe.where(missing) << " changes state: " << c.line;
                }
            }
        }
    }
    EXPECT_GT(walked, 150u);
}

TEST_F(IdMatrix, NoUriInABodyReachesAnElementItDoesNotName)
{
    // The writes below, with "@" where the walked URI goes, each of which a
    // real element in that place would carry out (spareDriveUri: controller 0;
    // virtual drive 3 is controller 0's RAID 0).
    const std::string controller = s_controllers["BK"];
    ASSERT_EQ("0", controller);
    std::string other;
    for (const auto& listed : s_controllers) {
        if (listed.second != controller) {
            other = listed.second;
        }
    }
    ASSERT_FALSE(other.empty());
    const std::string base = std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/";
    const std::string drive20 = "\"" + base + controller + "/physicalDevices/20\"";
    // Drives 20 and 21 are unconfigured, 22 too; drive group 3 is the RAID 0 of drive 18.
    const std::string creation =
        R"({"parameters": [{"newDrivedriveGroup": {"raidLevel": "1", "spanDrives": [{}], )"
        R"("physicalDevices": [)";
    const std::string vdCreation = R"({"parameters": [{"driveGroup": {"raidLevel": "1", "spanDrives": [2], )"
                                   R"("physicalDevices": [)";
    const std::string vds =
        R"("virtualDrives": [{"name": "x", "size": {"storage": {"value": 1, "unit": "GB"}}}])";
    const std::vector<std::pair<std::string, std::string>> writes = {
        {"/drivegroups", creation + "@, " + spareDriveUri(21) +
                             R"(]}, "newVirtualDrives": [{"name": "x", "size": {"storage": {"value": 1, )"
                             R"("unit": "GB"}}}], "newSpares": []}]})"},
        {"/drivegroups", creation + drive20 + ", " + spareDriveUri(21) +
                             R"(]}, "newVirtualDrives": [{"name": "x", "size": {"storage": {"value": 1, )"
                             R"("unit": "GB"}}}], "newSpares": [{"physicalDevice": @}]}]})"},
        {"/virtualdrives", vdCreation + "@, " + spareDriveUri(21) + "]}, " + vds + R"(, "spares": []}]})"},
        {"/virtualdrives", vdCreation + drive20 + ", " + spareDriveUri(21) + "]}, " + vds +
                               R"(, "spares": [{"physicalDevice": @}]}]})"},
        {"/drivegroups/3/operations/MIGRATION",
         R"({"action": "START", "parameters": {"raidLevel": "0", "physicalDevices": [)" + spareDriveUri(18) +
             ", @]}}"},
        {"/physicalDevices/8/operations/COPYBACK",
         R"({"action": "START", "parameters": {"element": {"uri": @}}})"},
        {"/physicalDevices/22/operations/SPARE",
         R"({"action": "CREATE", "parameters": {"spareType": "DEDICATED-HOT-SPARE", "driveGroups": [@]}})"},
        {"/operations/PATROL-READ",
         R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "excludeVirtualDrives": [@]}})"},
        {"/operations/CONSISTENCY-CHECK",
         R"({"action": "SCHEDULE", "parameters": {"mode": "SEQUENTIAL", "excludeVirtualDrives": [@]}})"},
        {"/operations/TORVANE", R"({"action": "ASSIGN", "virtualDrives": [@]})"},
    };
    // URIs that would have named drive 20 or drive group 0 when read loosely.
    const std::vector<std::string> badDrives = {
        base + controller + "/physicalDevices/65556",
        base + controller + "/physicalDevices/20abc",
        base + other + "/physicalDevices/20",
        base + controller + "/physicalDevices/20/x",
        base + controller + "/physicalDevices/ 20",
        base + controller + "/physicalDevices/4294967316",
        "/servers/0/controllers/" + controller + "/physicalDevices/20",
    };
    const std::vector<std::string> badGroups = {
        base + controller + "/driveGroups/65536",
        base + controller + "/driveGroups/0abc",
        base + other + "/driveGroups/0",
        base + controller + "/driveGroups/0/x",
        base + controller + "/driveGroups/4294967296",
        base + controller + "/driveGroups/ 0",
    };
    // ... or virtual drive 3.
    const std::vector<std::string> badVirtualDrives = {
        base + other + "/virtualDrives/3",
        base + controller + "/virtualDrives/3/x",
        base + controller + "/virtualDrives/256",
        base + controller + "/virtualDrives/3abc",
        base + controller + "/physicalDevices/20/virtualDrives/3",
        "/servers/0/controllers/" + controller + "/virtualDrives/3",
    };
    const auto badUris = [&](const std::string& write) -> const std::vector<std::string>& {
        if (write.find("SPARE") != std::string::npos) {
            return badGroups;
        }
        return write.find("/operations/") == 0 ? badVirtualDrives : badDrives;
    };
    e2e::TraceCursor trace(s_trace);
    for (const auto& write : writes) {
        for (const std::string& uri : badUris(write.first)) {
            std::string body = write.second;
            body.replace(body.find('@'), 1, "\"" + uri + "\"");
            const std::string path = "/servers/0/controllers/" + controller + write.first;
            HttpResponse answer;
            const std::string sent = e2e::commandsOf(trace, [&] { answer = full("POST", path, body); });
            ASSERT_NE(0, answer.status) << path << ": " << answer.error;
            EXPECT_GE(answer.status, 400) << path << " with " << uri << ": " << answer.body;
            for (const TracedCommand& c : e2e::tracedCommands(sent)) {
                EXPECT_TRUE(c.reads()) << path << " with " << uri << " changes state: " << c.line;
            }
        }
    }
}

// libfcgi hands the server its parameters as C texts, so a NUL inside the
// path would cut "3<NUL>99" to "3": nginx refuses the path first, decoded
// (%00) or raw, and virtual drive 3 keeps its name. The same request line
// with the id alone reaches the server. A batch's sub-request keeps its
// NUL, which no id reads as a digit.
TEST_F(IdMatrix, ANulInAnIdNeverReachesTheServer)
{
    const std::string path = "/servers/0/controllers/0/virtualdrives/3";
    const std::string rename = R"({"name": "renamed"})";
    const auto nameOfDrive3 = [&] {
        json::Object drive = e2e::parse(full("GET", path));
        return e2e::textOf(drive["value"]["properties"]["name"]);
    };
    const std::string before = nameOfDrive3();
    ASSERT_FALSE(before.empty());
    e2e::TraceCursor trace(s_trace);

    HttpResponse encoded;
    const std::string sentEncoded =
        e2e::commandsOf(trace, [&] { encoded = full("PUT", path + "%0099", rename); });
    EXPECT_EQ(400, encoded.status) << encoded.body;
    EXPECT_TRUE(e2e::tracedCommands(sentEncoded).empty()) << sentEncoded;

    // Raw, on a socket of its own: the request line as sent.
    const int port = e2e::portOf(s_server->url("/"));
    const auto raw = [&](const std::string& method, const std::string& target, const std::string& body) {
        std::vector<e2e::OpenRequest> one(1);
        const std::string request =
            method + " " + e2e::E2EServer::URI_PREFIX + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
            s_adminCookie +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body;
        EXPECT_TRUE(e2e::sendRequest(one[0], port, request));
        e2e::readAnswers(one, std::chrono::steady_clock::now() + std::chrono::seconds(120));
        e2e::closeAll(one);
        return e2e::statusOf(one[0].answer);
    };
    std::string status;
    const std::string sentRaw =
        e2e::commandsOf(trace, [&] { status = raw("PUT", path + std::string(1, '\0') + "99", rename); });
    EXPECT_EQ("400", status);
    EXPECT_TRUE(e2e::tracedCommands(sentRaw).empty()) << sentRaw;
    EXPECT_EQ("200", raw("GET", path, "")) << "the raw request line reaches the server";

    // Inside a batch the path is the request's own text: a NUL there is no digit.
    HttpResponse batch;
    const std::string sentBatch = e2e::commandsOf(trace, [&] {
        batch =
            full("POST", "/servers/0/batch",
                 std::string(R"({"requests": [{"uri": ")") + e2e::E2EServer::URI_PREFIX + path +
                     R"(\u000099", "verb": "PUT", "header": {"contentType": "application/json"}, "body": )" +
                     rename + "}]}");
    });
    EXPECT_TRUE(e2e::tracedCommands(sentBatch).empty()) << sentBatch;
    EXPECT_EQ(200, batch.status) << batch.body;

    EXPECT_EQ(before, nameOfDrive3());
}

} // namespace
