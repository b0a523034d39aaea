// The operator's API guide (docs/API.md) against the real program behind
// nginx over the simulated default hardware, with a full-access session:
//
//   - Every state-changing API that the route rows register has an example
//     in the guide, or stands in NOT_SHOWN below with the reason it cannot
//     be shown against the simulator.
//   - Every example of the guide, in document order, answers the HTTP status
//     it shows and holds every member its answer shows with that value (an
//     answer shown in part is a subset of the real one).
//
// An example is a fenced block of info string "http" whose first line is
// "VERB /path" and whose further lines are the JSON body, followed by a
// block "http" whose first line is "HTTP/1.1 <status> <reason>" and whose
// further lines are the answer (or part of it). A line
// "<!-- fresh server -->" before a request starts the server anew, over the
// default hardware, before that request. In a login body the texts "NAME"
// and "PASSWORD" stand for the full-access account's; the logout example
// ends the session that the guide's own login example opened. Before a
// request, a line "<!-- with the logged-out session -->" sends it with that
// ended session's cookie, "<!-- without a session -->" with no cookie. A
// body "file=@<name>" is a multipart form whose field "file" carries a
// firmware image named <name>; in later bodies "FILEID" stands for the
// "fileID" that the last upload answered. A line "<!-- file: <path> -->"
// before a fenced block writes that block into the install home at <path>
// (before the next request).
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::Route;

// State-changing APIs that the guide does not show, and why.
const std::map<std::string, std::string> NOT_SHOWN = {
    {"PUT /event_", "in-process only: the controller library's event path"},
    {"POST /user_", "in-process only: the event consumers' registration"},
    {"DELETE /user_", "in-process only: the event consumers' registration"},
    {"POST /servers/{server_id}/controllers/{controller_id}/setTime",
     "in-process only: the monitor sets the controllers' clocks"},
    {"POST /loadIndirectAgent", "loads a CIM agent for a remote host: needs a CIM server"},
    {"POST /servers/{server_id}/bk/controllers/{controller_id}/operations/fw-flash",
     "the family's path of the flash shown, with the same body"},
    {"POST /servers/{server_id}/gx3/controllers/{controller_id}/operations/fw-flash",
     "the family's path of the flash shown, with the same body"},
    {"POST /servers/{server_id}/alertConfiguration/operations/test",
     "sends an e-mail: needs a reachable SMTP server (see docs/OPERATING.md)"},
    {"POST /managedservers", "adds a server that discovery found on the network: the simulator has none"},
    {"PUT /managedservers/{managedservers_id}",
     "changes a server that discovery found: the simulator has none"},
    {"DELETE /managedservers/{managedservers_id}",
     "removes a server that discovery found: the simulator has none"},
    {"POST /servers/{server_id}/controllers/{controller_id}/lanes/{lane_id}/operations/LANE-SPEED",
     "the simulated default hardware lists no PCIe lanes (the body stands in the guide's text)"},
    {"POST /servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "INITIALIZATION",
     "only an exposed drive can be initialized: the simulated default hardware has none (the body stands in "
     "the "
     "guide's text)"},
    {"POST "
     "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/EXPANSION",
     "grows into free space beside a lone virtual drive: the simulated default groups have none, and a new "
     "group's free space is seen only once the server has read the configuration back, at no fixed point of "
     "a "
     "sequence of requests (the body stands in the guide's text)"},
    {"POST /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/"
     "BACKGROUND-CONSISTENCY-CHECK",
     "stops, pauses or resumes a running background initialization: none runs on the simulated default "
     "hardware (the body stands in the guide's text)"},
    {"POST /rollback", "puts back the alert configuration of the installation's defaults"},
};

struct Example {
    int line = 0; // of the request block in the guide
    bool freshServer = false;
    std::string session = "full"; // "ended": the logged-out session's; "none"
    // Files written into the install home before the request (path, text).
    std::vector<std::pair<std::string, std::string>> files;
    std::string verb;
    std::string path;
    std::string body;
    long status = 0;
    std::string answer;

    std::string where() const { return "docs/API.md:" + std::to_string(line) + " " + verb + " " + path; }
};

std::string joined(const std::vector<std::string>& lines, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) {
        text += lines[i] + "\n";
    }
    const std::size_t first = text.find_first_not_of(" \n");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The examples of the guide in document order; a fault of its form fails
// the calling test.
std::vector<Example> readExamples(const std::string& file)
{
    std::ifstream input(file);
    EXPECT_TRUE(input.good()) << file;
    std::vector<Example> examples;
    std::string line;
    int number = 0;
    bool fresh = false;
    std::string session = "full";
    std::string filePath;
    std::vector<std::pair<std::string, std::string>> files;
    const std::string fileMark = "<!-- file: ";
    while (std::getline(input, line)) {
        ++number;
        if (line == "<!-- fresh server -->") {
            fresh = true;
            continue;
        }
        if (line == "<!-- with the logged-out session -->" || line == "<!-- without a session -->") {
            session = line == "<!-- without a session -->" ? "none" : "ended";
            continue;
        }
        if (line.compare(0, fileMark.size(), fileMark) == 0) {
            filePath = line.substr(fileMark.size(), line.size() - fileMark.size() - 4);
            continue;
        }
        if (!filePath.empty() && line.compare(0, 3, "```") == 0) {
            std::string text;
            while (std::getline(input, line) && line != "```") {
                ++number;
                text += line + "\n";
            }
            ++number;
            files.emplace_back(filePath, text);
            filePath.clear();
            continue;
        }
        if (line != "```http") {
            continue;
        }
        const int start = number;
        std::vector<std::string> block;
        while (std::getline(input, line) && line != "```") {
            ++number;
            block.push_back(line);
        }
        ++number;
        if (block.empty()) {
            ADD_FAILURE() << "docs/API.md:" << start << " an empty block";
            continue;
        }
        std::istringstream first(block[0]);
        std::string word;
        std::string rest;
        first >> word >> rest;
        if (word == "HTTP/1.1") {
            if (examples.empty() || examples.back().status != 0) {
                ADD_FAILURE() << "docs/API.md:" << start << " an answer without its request";
                continue;
            }
            examples.back().status = std::stol(rest);
            examples.back().answer = joined(block, 1);
            continue;
        }
        if (!examples.empty() && examples.back().status == 0) {
            ADD_FAILURE() << examples.back().where() << " has no answer";
        }
        Example example;
        example.line = start;
        example.freshServer = fresh;
        example.session = session;
        example.files.swap(files);
        example.verb = word;
        example.path = rest;
        example.body = joined(block, 1);
        examples.push_back(example);
        fresh = false;
        session = "full";
    }
    if (!examples.empty() && examples.back().status == 0) {
        ADD_FAILURE() << examples.back().where() << " has no answer";
    }
    return examples;
}

std::vector<std::string> segments(const std::string& path)
{
    std::vector<std::string> parts;
    std::istringstream input(path.substr(0, path.find('?')));
    std::string part;
    while (std::getline(input, part, '/')) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

bool matches(const Route& route, const Example& example)
{
    if (route.verb != example.verb) {
        return false;
    }
    const std::vector<std::string> pattern = segments(route.uriTemplate);
    const std::vector<std::string> path = segments(example.path);
    if (pattern.size() != path.size()) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (pattern[i] != path[i] && pattern[i].front() != '{') {
            return false;
        }
    }
    return true;
}

// True when `actual` holds everything `shown` holds: the members of an
// object, the first elements of an array, a scalar's value. `where` names
// the first difference.
bool holds(const json::UnknownElement& actual, const json::UnknownElement& shown, const std::string& at,
           std::string& where)
{
    if (shown.Is<json::Object>()) {
        if (!actual.Is<json::Object>()) {
            where = at + " is no object";
            return false;
        }
        const json::Object& object = actual.CastTo<json::Object>();
        for (const auto& member : shown.CastTo<json::Object>()) {
            const auto found = object.Find(member.name);
            if (found == object.end()) {
                where = at + "." + member.name + " is missing";
                return false;
            }
            if (!holds(found->element, member.element, at + "." + member.name, where)) {
                return false;
            }
        }
        return true;
    }
    if (shown.Is<json::Array>()) {
        if (!actual.Is<json::Array>()) {
            where = at + " is no array";
            return false;
        }
        const json::Array& array = actual.CastTo<json::Array>();
        const json::Array& expected = shown.CastTo<json::Array>();
        if (array.Size() < expected.Size()) {
            where = at + " has fewer elements";
            return false;
        }
        for (std::size_t i = 0; i < expected.Size(); ++i) {
            if (!holds(array[i], expected[i], at + "[" + std::to_string(i) + "]", where)) {
                return false;
            }
        }
        return true;
    }
    if (actual != shown) {
        where = at + " differs";
        return false;
    }
    return true;
}

bool readJson(const std::string& text, json::Object& object)
{
    std::istringstream input(text);
    try {
        json::Reader::Read(object, input);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string replaced(std::string text, const std::string& what, const std::string& by)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size())) {
        text.replace(at, what.size(), by);
    }
    return text;
}

class ApiGuide : public e2e::SimulatedSessionsTest {
protected:
    static e2e::ServerOptions options()
    {
        e2e::ServerOptions options = sessionOptions();
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        options.files["conf/monitor/config-default.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        return options;
    }
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        startServer(options());
    }
    static void restart()
    {
        SharedServerTest::TearDownTestSuite();
        startServer(options());
    }
};

TEST_F(ApiGuide, EveryWriteRouteHasAnExample)
{
    const std::vector<Example> examples = readExamples(ORVIK_E2E_API_GUIDE);
    const std::vector<Route> routes =
        e2e::registeredRoutes(ORVIK_E2E_LIST_ROUTES, s_server->home() + "/plugins");
    ASSERT_FALSE(routes.empty());
    std::set<std::string> registered;
    for (const Route& route : routes) {
        registered.insert(route.key());
        bool shown = false;
        for (const Example& example : examples) {
            shown = shown || matches(route, example);
        }
        if (NOT_SHOWN.count(route.key()) != 0) {
            EXPECT_FALSE(shown) << route.key() << " is shown in the guide: take it off NOT_SHOWN";
        } else if (route.changesState()) {
            EXPECT_TRUE(shown) << route.key() << " has no example in docs/API.md";
        }
    }
    for (const auto& entry : NOT_SHOWN) {
        EXPECT_EQ(1u, registered.count(entry.first)) << entry.first << " is no registered API";
    }
    for (const Example& example : examples) {
        bool routed = false;
        for (const Route& route : routes) {
            routed = routed || matches(route, example);
        }
        EXPECT_TRUE(routed) << example.where() << " matches no registered API";
    }
}

// A firmware upload as a browser sends it: a multipart form whose field
// "file" holds a small image with the signature word the simulator takes.
HttpResponse upload(const std::string& url, const Example& example, const std::string& cookie)
{
    const std::string boundary = "----apiGuideFormBoundary";
    const std::string name = example.body.substr(example.body.find('@') + 1);
    std::string image(0x400, '\0');
    image.replace(0, 4, "BKFW");
    e2e::HttpRequest request;
    request.method = example.verb;
    request.url = url;
    request.body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                   name.substr(0, name.find('\n')) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                   image + "\r\n--" + boundary + "--\r\n";
    request.headers = {"Content-Type: multipart/form-data; boundary=" + boundary};
    if (!cookie.empty()) {
        request.headers.push_back(cookie);
    }
    return e2e::send(request);
}

TEST_F(ApiGuide, ExamplesAnswerAsShown)
{
    const std::vector<Example> examples = readExamples(ORVIK_E2E_API_GUIDE);
    ASSERT_FALSE(examples.empty());
    std::string guideCookie;
    std::string fileId;
    for (const Example& example : examples) {
        if (example.freshServer) {
            restart();
            ASSERT_FALSE(s_adminCookie.empty());
        }
        for (const auto& file : example.files) {
            std::ofstream(s_server->home() + "/" + file.first) << file.second;
        }
        const bool login = example.path == "/servers/0/login";
        std::string body = replaced(example.body, "FILEID", fileId);
        if (login) {
            body = replaced(replaced(body, "\"NAME\"", "\"" + s_admin->name() + "\""), "\"PASSWORD\"",
                            "\"" + s_admin->password() + "\"");
        }
        std::vector<std::string> headers;
        if (example.session == "ended" || (login && example.verb == "DELETE")) {
            headers.push_back(guideCookie);
        } else if (example.session == "full" && !login) {
            headers.push_back(s_adminCookie);
        }
        const bool multipart = body.compare(0, 6, "file=@") == 0;
        const HttpResponse answer =
            multipart ? upload(s_server->url(example.path), example, headers.empty() ? "" : headers[0])
                      : s_server->request(example.verb, example.path, body, headers);
        if (login && example.verb == "POST" && answer.status == 200) {
            guideCookie = "Cookie: " + answer.cookie();
        }
        if (multipart && answer.status == 200) {
            json::Object uploaded;
            if (readJson(answer.body, uploaded) && uploaded.Find("fileID") != uploaded.end()) {
                fileId = static_cast<const json::String&>(uploaded["fileID"]).Value();
            }
        }
        EXPECT_EQ(example.status, answer.status) << example.where() << "\n" << answer.body;
        if (example.answer.empty()) {
            continue;
        }
        json::Object shown;
        ASSERT_TRUE(readJson(example.answer, shown))
            << example.where() << ": the answer shown is no JSON object";
        json::Object actual;
        ASSERT_TRUE(readJson(answer.body, actual)) << example.where() << "\n" << answer.body;
        std::string where;
        EXPECT_TRUE(holds(json::UnknownElement(actual), json::UnknownElement(shown), "answer", where))
            << example.where() << ": " << where << "\n"
            << answer.body;
    }
}

} // namespace
