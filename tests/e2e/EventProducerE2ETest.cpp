// The event producer end to end: the real program behind nginx with the
// Monitor library over the controller simulator. A controller event raised
// in the simulator is delivered to the repository, published by the producer
// with its alert rule and reaches a logged-in client's long poll; the
// repository's refresh for the event's code follows.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

class EventProducerE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-producer-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        e2e::ServerOptions options =
            sessionOptions({{"event_grouping_time_gap", "1"}, {"max_event_response_time", "3"}});
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        if (!s_dir.empty()) {
            ::rmdir(s_dir.c_str());
        }
    }

    static std::string control(const std::string& line)
    {
        std::string out;
        EXPECT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line, out)) << line << ": " << out;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
            out.pop_back();
        }
        return out;
    }

    struct Client {
        std::string cookie;
        std::string poll; // below the URI prefix
    };

    static Client loginWithEvents()
    {
        const HttpResponse made = s_server->request(
            "POST", "/servers/0/login", e2e::hostLoginWithEvents(s_admin->name(), s_admin->password()));
        EXPECT_EQ(200, made.status) << made.body;
        Client client;
        static const std::regex id("SESSIONID=([0-9a-f-]{36})");
        std::smatch match;
        const std::string setCookie = made.header("Set-Cookie");
        if (std::regex_search(setCookie, match, id)) {
            client.cookie = "Cookie: SESSIONID=" + match[1].str();
        }
        if (made.status == 200) {
            const std::string uri = textOf(parse(made)["value"]["uris"]["eventMonitoring"]);
            client.poll = uri.substr(std::min(uri.size(), uri.find("/servers/")));
        }
        return client;
    }

    static std::string s_dir;
    static std::string s_socket;
};

std::string EventProducerE2E::s_dir;
std::string EventProducerE2E::s_socket;

TEST_F(EventProducerE2E, LivenessResourceAnswersWithoutASession)
{
    const HttpResponse answer = s_server->get("/eventproducer");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(0.0, numberOf(parse(answer)["status"][0]["code"]));
    EXPECT_EQ("success", textOf(parse(answer)["status"][0]["description"]));
}

TEST_F(EventProducerE2E, SimulatorEventReachesTheLongPollAndRefreshesTheRepository)
{
    const Client client = loginWithEvents();
    ASSERT_NE("", client.poll);

    // A state change of drive 21 (slot 1 of enclosure 253) from unconfigured
    // good to unconfigured bad, as a warning. The producer registers with the
    // repository on a thread of its own: the event is raised again until a
    // poll sees one.
    json::Object event;
    std::string sequence;
    for (int attempt = 0; attempt < 10 && sequence.empty(); ++attempt) {
        std::future<HttpResponse> poll = std::async(std::launch::async, [&client] {
            return s_server->request("GET", client.poll, "", {client.cookie});
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        control("trace clear");
        const std::string raised =
            control("event 0 114 class=1 locale=2 kind=15 arg=1500fd010000000001000000");
        const HttpResponse got = poll.get();
        ASSERT_EQ(200, got.status) << got.body;
        const json::Object body = parse(got);
        const json::Array& values = body["values"];
        for (const json::UnknownElement& value : values) {
            if (numberOf(value["properties"]["typeId"]) == 114 &&
                std::to_string(static_cast<long>(numberOf(value["properties"]["sequenceNumber"]))) ==
                    raised) {
                event = value;
                sequence = raised;
            }
        }
    }
    ASSERT_NE("", sequence) << "no published event reached the poll";

    const json::Object& properties = event["properties"];
    EXPECT_EQ("WARNING", textOf(properties["severity"]));
    EXPECT_FALSE(static_cast<const json::Boolean&>(properties["isDuringBoot"]).Value());
    EXPECT_TRUE(static_cast<const json::Boolean&>(properties["isUseForUpdate"]).Value());
    EXPECT_EQ("FW", textOf(properties["originator"]));
    EXPECT_EQ("EVENT", textOf(event["self"]["type"]));
    const std::string self = textOf(event["self"]["uri"]);
    EXPECT_NE(std::string::npos, self.find("/controllers/0/events/" + sequence)) << self;
    const std::string systemId = textOf(properties["systemId"]);
    EXPECT_NE(std::string::npos, self.find("/servers/" + systemId + "/")) << self;
    const std::string drive = textOf(properties["affectedElements"][0]["uri"]);
    EXPECT_NE(std::string::npos, drive.find("/controllers/0/physicalDevices/21")) << drive;

    // The refresh of a drive leaving unconfigured good reads the foreign
    // configurations again.
    std::string scans = "0";
    for (int attempt = 0; attempt < 50 && scans == "0"; ++attempt) {
        scans = control("trace count 0x04060100");
        if (scans == "0") {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_NE("0", scans);
}

// At stop the producer records each controller's newest sequence number in
// the controller's events file; the history already in it stays.
TEST(EventProducerStopE2E, StopRecordsTheNewestEventAndKeepsTheHistory)
{
    char dir[] = "/tmp/orvik-producer-stop-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string socket = std::string(dir) + "/sim.sock";
    e2e::ServerOptions options = e2e::simulatorHome(true);
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
    options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
    options.environment["DROVEX_SIM_CONTROL"] = socket;
    e2e::E2EServer server(options);
    server.start();

    const HttpResponse addresses = server.get("/servers/0/sasAddresses");
    ASSERT_EQ(200, addresses.status) << addresses.body;
    std::string name = textOf(parse(addresses)["controllers"][0]["sasAddress"]) + "_LOG.JSON";
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string folder = server.home() + "/conf/monitor/logs";
    ::mkdir(folder.c_str(), 0755);
    const std::string file = folder + "/" + name;
    {
        std::ofstream seeded(file);
        seeded << R"({"lastProcessedEvent": 3, "eventhistory": {"events": [)"
               << R"({"properties": {"sequenceNumber": 3, "isPersistent": true, "typeId": 81}}]}})";
    }
    std::string newest;
    ASSERT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, socket, "event 0 303", newest));
    while (!newest.empty() && (newest.back() == '\n' || newest.back() == '\r')) {
        newest.pop_back();
    }
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();

    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json::Object stored;
    std::istringstream parsed(text);
    json::Reader::Read(stored, parsed);
    EXPECT_EQ(newest, std::to_string(static_cast<long>(numberOf(stored["lastProcessedEvent"])))) << text;
    EXPECT_EQ(81.0, numberOf(stored["eventhistory"]["events"][0]["properties"]["typeId"])) << text;
    ::unlink(socket.c_str());
    ::rmdir(dir);
}

} // namespace
