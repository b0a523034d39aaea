// The controller resources end to end: the real program behind nginx with
// the repository over the controller simulator's default hardware, in a
// stand-alone installation that bypasses authentication.
//
// Each public controller resource answers exactly what the family plugin of
// the controller's generation answers at its own path; a family whose plugin
// is not installed leaves the child request unanswered, which the public
// resource passes on as 400.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESharedServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "LocalAccount.h"
#include "support/CompactJson.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

class ControllerE2E : public e2e::SharedServerTest {
protected:
    static void SetUpTestSuite() { startServer(e2e::simulatorHome()); }

    // The simulator's controllers as the SAS-address list gives them: index -> generation.
    static std::map<int, std::string> controllers()
    {
        const HttpResponse answer = s_server->get("/servers/0/sasAddresses");
        EXPECT_EQ(200, answer.status) << answer.body;
        std::map<int, std::string> found;
        for (const e2e::ListedController& controller : e2e::listedControllers(answer)) {
            found[controller.id] = controller.type;
        }
        return found;
    }
};

TEST_F(ControllerE2E, SasAddressesOfTheDefaultHardware)
{
    const HttpResponse answer = s_server->get("/servers/0/sasAddresses");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    const json::Array& list = body["controllers"];
    ASSERT_EQ(4u, list.Size()) << answer.body;
    std::set<std::string> generations;
    std::set<std::string> addresses; // each names the controller's events file
    const std::regex address("0x[0-9a-f]+");
    for (const json::UnknownElement& element : list) {
        const int id = static_cast<int>(numberOf(element["ctrlId"]));
        generations.insert(textOf(element["ctrlType"]));
        addresses.insert(textOf(element["sasAddress"]));
        EXPECT_TRUE(std::regex_match(textOf(element["sasAddress"]), address)) << answer.body;
        EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/controller/" + std::to_string(id),
                  textOf(element["uri"]));
    }
    EXPECT_EQ((std::set<std::string>{"BK", "GX2", "GX3", "ZQ"}), generations);
    EXPECT_EQ(list.Size(), addresses.size()) << answer.body;
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/sasAddresses", textOf(body["uri"]["self"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/summary", textOf(body["uri"]["root"]));
    EXPECT_EQ(0, numberOf(body["status"][0]["code"]));
}

TEST_F(ControllerE2E, ControllerDocumentIsTheFamilyAnswer)
{
    for (const auto& controller : controllers()) {
        const std::string id = std::to_string(controller.first);
        const std::string family =
            controller.second == "BK" ? "/servers/0/bk/controllers/" : "/servers/0/zq/controllers/";
        const HttpResponse direct = s_server->get(family + id);
        const HttpResponse forwarded = s_server->get("/servers/0/controllers/" + id);
        if (direct.status == 405) {
            // No plugin of that family: the child request stays unanswered.
            EXPECT_EQ(400, forwarded.status) << controller.second << " " << forwarded.body;
            continue;
        }
        EXPECT_EQ(direct.status, forwarded.status) << controller.second << " " << forwarded.body;
        if (forwarded.status == 200) {
            const json::Object document = parse(forwarded);
            EXPECT_TRUE(document.Find("value") != document.end()) << forwarded.body;
        }
    }
}

TEST_F(ControllerE2E, ListHoldsTheControllersWhoseDocumentAnswered)
{
    std::size_t answered = 0;
    for (const auto& controller : controllers()) {
        answered += s_server->get("/servers/0/controllers/" + std::to_string(controller.first)).status == 200;
    }
    const HttpResponse list = s_server->get("/servers/0/controllers");
    ASSERT_EQ(200, list.status) << list.body;
    json::Object body = parse(list);
    EXPECT_EQ(answered, static_cast<const json::Array&>(body["values"]).Size()) << list.body;
    EXPECT_EQ(static_cast<double>(answered), numberOf(body["count"]));
    EXPECT_EQ("success", textOf(body["status"][0]["description"]));
}

TEST_F(ControllerE2E, ListEntriesAreTheValuesOfTheControllersOwnDocuments)
{
    const HttpResponse list = s_server->get("/servers/0/controllers");
    ASSERT_EQ(200, list.status) << list.body;
    json::Object body = parse(list);
    const json::Array& values = body["values"];
    ASSERT_EQ(4u, values.Size()) << list.body;
    for (const json::UnknownElement& entry : values) {
        const std::string id = textOf(entry["properties"]["displayId"]);
        const HttpResponse own = s_server->get("/servers/0/controllers/" + id);
        ASSERT_EQ(200, own.status) << own.body;
        json::Object document = parse(own);
        EXPECT_EQ(testsupport::compactJson(document["value"]), testsupport::compactJson(entry)) << id;
    }
}

TEST_F(ControllerE2E, BadControllerIdentifiers)
{
    for (const char* path : {"/servers/0/controllers/1a", "/servers/0/controllers/65536",
                             "/servers/0/controllers/99999999999999999999/diag"}) {
        const HttpResponse answer = s_server->get(path);
        EXPECT_EQ(404, answer.status) << path;
        EXPECT_EQ(69633, numberOf(parse(answer)["status"][0]["code"])) << path;
    }
    // "?" (arriving decoded from %3F) and "%" in a template value are refused before any plugin runs.
    for (const char* path : {"/servers/0%3F/controllers/0", "/servers/0%253F/controllers/0",
                             "/servers/0/controllers/0%3Fx/diag"}) {
        const HttpResponse answer = s_server->get(path);
        EXPECT_EQ(400, answer.status) << path << " " << answer.body;
        EXPECT_EQ(69633, numberOf(parse(answer)["status"][0]["code"])) << path;
    }
    EXPECT_EQ(400, s_server->request("POST", "/servers/0%3F/login", "{}").status);
    // A controller the repository does not know names no controller, as an index past 16 bits.
    const HttpResponse unknown = s_server->get("/servers/0/controllers/77");
    EXPECT_EQ(404, unknown.status) << unknown.body;
    EXPECT_EQ(69633, numberOf(parse(unknown)["status"][0]["code"])) << unknown.body;
}

// A logged-in session of a host account without administrator rights reads
// the controllers but may not flash their firmware.
TEST(ControllerE2ESession, ReadOnlySessionReadsButCannotFlash)
{
    authtest::LocalAccount reader(false);
    if (!reader.created()) {
        GTEST_SKIP() << reader.why();
    }
    E2EServer server(e2e::simulatorHome(false));
    server.start();
    EXPECT_EQ(401, server.get("/servers/0/controllers").status);

    const HttpResponse login =
        server.request("POST", "/servers/0/login", e2e::hostLogin(reader.name(), reader.password()));
    ASSERT_EQ(200, login.status) << login.body;
    const std::vector<std::string> cookie = {"Cookie: " + login.cookie()};

    const HttpResponse list = server.request("GET", "/servers/0/controllers", "", cookie);
    EXPECT_EQ(200, list.status) << list.body;
    const HttpResponse addresses = server.request("GET", "/servers/0/sasAddresses", "", cookie);
    EXPECT_EQ(200, addresses.status) << addresses.body;

    const HttpResponse flash =
        server.request("POST", "/servers/0/controllers/0/operations/fw-flash", "{}", cookie);
    EXPECT_EQ(403, flash.status) << flash.body;
    EXPECT_EQ(5062, numberOf(parse(flash)["status"][0]["code"])) << flash.body;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
}

} // namespace
