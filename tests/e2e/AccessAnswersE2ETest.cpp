// What each session gets from every read, whole and byte for byte: the real
// program behind nginx with the Monitor and Gateway plugin libraries over the
// controller simulator (fixtures/every-family-hardware.json). Every GET the
// plugin manager registers (ListRoutes), but the in-process ones, is sent
// without a session, with a read-only session and with a full-access one,
// its path values naming real elements: a drive of a drive group, a virtual
// drive, a drive group, the caller's own user. A row with the term "content
// by access" is walked on every controller of the server too, where the
// families' documents differ.
//
// The expected answers are fixtures/access-answers.txt, one request and its
// answer (status and body, the throw-away accounts' names as <admin> and
// <reader>, the machine's facts masked: MACHINE_FACTS) after the other; a walk that finds another answer
// writes what it received to access-answers.txt.received in its working folder, for a diff.
#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2ESessions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::Route;

// Reads whose answer changes from one call to the next whatever the
// session: only their statuses are compared.
const std::set<std::string> STATUS_ONLY = {
    "GET /servers/{server_id}/eventMonitoring/{event_id}", // a long poll: waits for an event
    "GET /servers/{server_id}/session",                    // the session's own identifier and times
    "GET /servers/{server_id}/eventMonitoring",            // the poll's identifier
    // the size of an events file the server writes as it runs
    "GET /servers/{server_id}/controllers/{controller_id}/downloadevtlogs",
};

// Reads left out: they answer after a wait or by the clock.
const std::set<std::string> LEFT_OUT = {
    "GET /servers/{server_id}/eventMonitoring/{event_id}",
};

// The path values that name real elements of controller 0 (a Brimlok with
// four drive groups and a virtual drive on each).
const std::map<std::string, std::string> FILL = {
    {"{server_id}", "0"},       {"{controller_id}", "0"},   {"{physical_device_id}", "10"},
    {"{spare_id}", "19"},       {"{virtualdrive_id}", "1"}, {"{logicaldrive_id}", "1"},
    {"{drivegroup_id}", "1"},   {"{freespace_id}", "0"},    {"{phy_id}", "0"},
    {"{lane_id}", "0"},         {"{connector_id}", "0"},    {"{event_id}", "0"},
    {"{action_name}", "email"}, {"{event_code}", "0"},      {"{severity_code}", "0"},
};

// The server's controllers: a Brimlok, a Brimlok with changed settings, a
// YGV, a Brimlok 7710, a ZQ, a GX3 and a GX2.
const int CONTROLLERS = 7;

// What the machine, the build and the harness decide in an answer, masked
// before it is compared, so that a walk recorded on one machine passes on
// another: the fixture's header lists the same masks.
struct Mask {
    std::regex pattern;
    const char* replacement;
};
const Mask MACHINE_FACTS[] = {
    // the clocks and the harness's ports
    {std::regex("\"(current[A-Za-z]*|dateTime)\" : \"[^\"]*\""), "\"$1\" : \"<time>\""},
    {std::regex("\"port\" : [0-9]+"), "\"port\" : <port>"},
    // the build's own date, in both of its forms
    {std::regex("\"date\" : \"[0-9]{4}-[0-9]{2}-[0-9]{2}T[^\"]*\""), "\"date\" : \"<build date>\""},
    {std::regex("\"releaseDate\" : \"[^\"]*\""), "\"releaseDate\" : \"<build date>\""},
    // the host's name, addresses, processors and memory
    {std::regex("\"hostname\" : \"[^\"]*\""), "\"hostname\" : \"<host name>\""},
    {std::regex("\"nics\" : \\[[^\\]]*\\]"), "\"nics\" : <addresses>"},
    {std::regex("\"displayId\" : \"(|[^\"]*[.:][^\"]*)\""), "\"displayId\" : \"<address>\""},
    {std::regex("\"cpuCores\" : [0-9]+"), "\"cpuCores\" : <processors>"},
    {std::regex("\"hostMemory\" : \\{[^}]*\\}"), "\"hostMemory\" : <memory>"},
    // the operating system: its release, kernel, architecture and locale
    {std::regex("(\"os\" : \\{\\s*\"name\" : )\"[^\"]*\""), "$1\"<os>\""},
    {std::regex("(\"name\" : \"<os>\",\\s*\"fullname\" : )\"[^\"]*\""), "$1\"<os> <kernel>\""},
    {std::regex("\"arch\" : \"[^\"]*\""), "\"arch\" : \"<architecture>\""},
    {std::regex("\"locale\" : \"[^\"]*\""), "\"locale\" : \"<locale>\""},
    {std::regex("\"osName\" : \"[^\"]*\""), "\"osName\" : \"<os> <kernel>\""},
};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AccessAnswersE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/every-family-hardware.json";
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        startServer(options);
        s_routes = new std::vector<Route>(
            e2e::registeredRoutes(ORVIK_E2E_LIST_ROUTES, s_server->home() + "/plugins"));
    }
    static void TearDownTestSuite()
    {
        delete s_routes;
        s_routes = nullptr;
        SimulatedSessionsTest::TearDownTestSuite();
    }

    // The template with its values filled, the user's being `user`.
    static std::string pathOf(const Route& route, const std::string& controller, const std::string& user)
    {
        std::string path = route.uriTemplate;
        std::map<std::string, std::string> values = FILL;
        values["{controller_id}"] = controller;
        values["{user_id}"] = user;
        values["{managedservers_id}"] = "0";
        values["{file_id}"] = "0";
        values["{cluster_id}"] = "0";
        for (const auto& value : values) {
            for (std::size_t at = path.find(value.first); at != std::string::npos;
                 at = path.find(value.first)) {
                path.replace(at, value.first.size(), value.second);
            }
        }
        return std::regex_replace(path, std::regex("\\{[^}]*\\}"), "0");
    }

    // The answer as the fixture keeps it.
    static std::string kept(const Route& route, const HttpResponse& answer)
    {
        if (STATUS_ONLY.count(route.key()) != 0) {
            return std::to_string(answer.status);
        }
        std::string body = answer.body;
        for (const auto& name : {std::make_pair(s_admin->name(), std::string("<admin>")),
                                 std::make_pair(s_reader->name(), std::string("<reader>"))}) {
            for (std::size_t at = body.find(name.first); at != std::string::npos;
                 at = body.find(name.first, at + name.second.size())) {
                body.replace(at, name.first.size(), name.second);
            }
        }
        for (const Mask& mask : MACHINE_FACTS) {
            body = std::regex_replace(body, mask.pattern, mask.replacement);
        }
        // One line for each answer.
        body = std::regex_replace(body, std::regex("\r?\n"), "\\n");
        return std::to_string(answer.status) + " " + body;
    }

    static std::vector<Route>* s_routes;
};

std::vector<Route>* AccessAnswersE2E::s_routes = nullptr;

TEST_F(AccessAnswersE2E, EveryReadAnswersEachSessionAsBefore)
{
    ASSERT_NE(nullptr, s_routes);
    struct Caller {
        const char* name;
        std::string cookie;
        std::string user;
    };
    const Caller callers[] = {
        {"none", "", s_admin->name()},
        {"reader", s_readerCookie, s_reader->name()},
        {"full", s_adminCookie, s_admin->name()},
    };
    std::map<std::string, std::string> received; // "<caller> GET <path>" -> answer
    std::ostringstream text;
    for (const Route& route : *s_routes) {
        if (route.verb != "GET" || route.access.rfind("InProcess", 0) == 0 ||
            LEFT_OUT.count(route.key()) != 0) {
            continue;
        }
        std::vector<std::string> controllers = {"0"};
        if (route.hasTerm("content by access") &&
            route.uriTemplate.find("{controller_id}") != std::string::npos) {
            for (int c = 1; c < CONTROLLERS; ++c) {
                controllers.push_back(std::to_string(c));
            }
        }
        for (const std::string& controller : controllers) {
            for (const Caller& caller : callers) {
                const std::string path = pathOf(route, controller, caller.user);
                std::vector<std::string> headers;
                if (!caller.cookie.empty()) {
                    headers.push_back(caller.cookie);
                }
                const HttpResponse answer = s_server->request("GET", path, "", headers);
                std::string shown = path;
                shown = std::regex_replace(shown, std::regex(s_admin->name()), "<admin>");
                shown = std::regex_replace(shown, std::regex(s_reader->name()), "<reader>");
                const std::string key = std::string(caller.name) + " GET " + shown;
                received[key] = kept(route, answer);
                text << key << "\n" << received[key] << "\n";
            }
        }
    }

    // The fixture opens with lines of "#" that say what is masked.
    std::string expected = fileText(std::string(ORVIK_E2E_FIXTURES) + "/access-answers.txt");
    std::string header;
    while (expected.rfind("#", 0) == 0) {
        const std::size_t end = expected.find('\n') + 1;
        header += expected.substr(0, end);
        expected.erase(0, end);
    }
    if (expected == text.str()) {
        return;
    }
    std::ofstream("access-answers.txt.received", std::ios::binary) << header << text.str();
    std::istringstream lines(expected);
    std::map<std::string, std::string> wanted;
    for (std::string key, answer; std::getline(lines, key) && std::getline(lines, answer);) {
        wanted[key] = answer;
    }
    for (const auto& entry : received) {
        const auto found = wanted.find(entry.first);
        if (found == wanted.end()) {
            ADD_FAILURE() << entry.first << " is new: " << entry.second;
        } else if (found->second != entry.second) {
            ADD_FAILURE() << entry.first << "\nexpected: " << found->second << "\nreceived: " << entry.second;
        }
    }
    for (const auto& entry : wanted) {
        if (received.count(entry.first) == 0) {
            ADD_FAILURE() << entry.first << " is no longer walked";
        }
    }
    ADD_FAILURE() << "the walk differs from access-answers.txt (received in access-answers.txt.received)";
}

} // namespace
