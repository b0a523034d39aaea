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
// The examples' form is E2EApiGuide.h's. A "fresh server" example starts
// the server anew, over the default hardware, before its request. In a
// login body the texts "NAME" and "PASSWORD" stand for the full-access
// account's; the logout example ends the session that the guide's own login
// example opened, whose cookie the "logged-out session" examples send. A
// body "file=@<name>" is a multipart form whose field "file" carries a
// firmware image named <name>; in later bodies "FILEID" stands for the
// "fileID" that the last upload answered.
#include "e2e/support/E2EApiGuide.h"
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

using Example = e2e::GuideExample;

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
    const std::vector<Example> examples = e2e::readGuideExamples(ORVIK_E2E_API_GUIDE);
    const std::vector<Route> routes =
        e2e::registeredRoutes(ORVIK_E2E_LIST_ROUTES, s_server->home() + "/plugins");
    ASSERT_FALSE(routes.empty());
    std::set<std::string> registered;
    for (const Route& route : routes) {
        registered.insert(route.key());
        bool shown = false;
        for (const Example& example : examples) {
            shown = shown || e2e::exampleOfRoute(route, example);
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
            routed = routed || e2e::exampleOfRoute(route, example);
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
    const std::vector<Example> examples = e2e::readGuideExamples(ORVIK_E2E_API_GUIDE);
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
