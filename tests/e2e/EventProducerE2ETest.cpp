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

#include "support/ZoneGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lines of the server's log at log level 16. The producer registers with the
// repository for events on a thread of its own, then publishes its boot
// catch-up, then starts its refresh and clock threads, which wait for their
// first pass.
const char* const REGISTERED_FOR_EVENTS = "Client AENRegistration successful";
const char* const REFRESH_WAITS = "Volatile data update Wait Time";
const char* const CLOCK_CHECK_WAITS = "| Debug: Wait Time = ";

// Whether the server's log came to hold `text`; read again until it does,
// for a minute at most (a loaded machine may run the server's threads late).
bool logShows(const e2e::E2EServer& server, const std::string& text)
{
    const std::string log = server.home() + "/Logs/orvik.txt";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fileText(log).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The last step of a poll URI or of a "Location": the event number.
std::string eventNumberOf(const std::string& uri)
{
    return uri.substr(uri.rfind('/') + 1);
}

// A stand-alone server with the Monitor library, the probe library and the
// factory alert configuration.
e2e::ServerOptions producerHome(const std::map<std::string, std::string>& settings)
{
    e2e::ServerOptions options = e2e::simulatorHome(true);
    for (const auto& setting : settings) {
        options.settings[setting.first] = setting.second;
    }
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
    options.plugins["libEventProbe.so"] = ORVIK_E2E_EVENT_PROBE;
    options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
    return options;
}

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
        e2e::ServerOptions options = sessionOptions(
            {{"event_grouping_time_gap", "1"}, {"max_event_response_time", "3"}, {"log_level", "16"}});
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

TEST_F(EventProducerE2E, LoadingAnIndirectAgentNeedsFullAccessAndAnAddress)
{
    const std::string body =
        R"({"serverIP": "127.0.0.9", "nameSpace": "root/cimv2", "username": "u",)"
        R"( "password": "p", "port": 5989, "handleType": 1, "interoNameSpace": "root/interop",)"
        R"( "systemId": "indirect-test", "sessionId": "s"})";
    const HttpResponse refused = readOnly("POST", "/loadIndirectAgent", body);
    EXPECT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062.0, numberOf(parse(refused)["status"][0]["code"]));

    std::string notAnAddress = body;
    notAnAddress.replace(notAnAddress.find("127.0.0.9"), 9, "localhost");
    const HttpResponse bad = full("POST", "/loadIndirectAgent", notAnAddress);
    EXPECT_EQ(400, bad.status) << bad.body;

    // Without a CIM library the repository cannot load the server: a
    // failure, never a success.
    const HttpResponse loaded = full("POST", "/loadIndirectAgent", body);
    EXPECT_EQ(500, loaded.status) << loaded.body;
    EXPECT_NE(0.0, numberOf(parse(loaded)["status"][0]["code"]));
}

TEST_F(EventProducerE2E, SimulatorEventReachesTheLongPollAndRefreshesTheRepository)
{
    // Raised once the producer takes events live: a state change of drive 21
    // (slot 1 of enclosure 253) from unconfigured good to unconfigured bad,
    // as a warning. The polls follow "Location" until it comes.
    ASSERT_TRUE(logShows(*s_server, REFRESH_WAITS)) << "the producer did not start";
    const Client client = loginWithEvents();
    ASSERT_NE("", client.poll);
    control("trace clear");
    const std::string sequence = control("event 0 114 class=1 locale=2 kind=15 arg=1500fd010000000001000000");
    json::Object event;
    bool delivered = false;
    std::string poll = client.poll;
    for (int attempt = 0; attempt < 10 && !delivered; ++attempt) {
        const HttpResponse got = s_server->request("GET", poll, "", {client.cookie});
        ASSERT_EQ(200, got.status) << got.body;
        const json::Object body = parse(got);
        const json::Array& values = body["values"];
        for (const json::UnknownElement& value : values) {
            if (numberOf(value["properties"]["typeId"]) == 114 &&
                std::to_string(static_cast<long>(numberOf(value["properties"]["sequenceNumber"]))) ==
                    sequence) {
                event = value;
                delivered = true;
            }
        }
        poll = poll.substr(0, poll.rfind('/') + 1) + eventNumberOf(got.header("Location"));
    }
    ASSERT_TRUE(delivered) << "no published event reached the poll";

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
    // configurations again; it runs in the event's delivery, after the
    // publication.
    EXPECT_EQ("ok", control("sync 30000"));
    EXPECT_NE("0", control("trace count 0x04060100"));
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
    std::string name = textOf(parse(addresses)["controllers"][0]["sasAddress"]) + "_0_LOG.JSON";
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

// A controller without an events file gets one at stop holding only the
// newest sequence number of its log.
TEST(EventProducerStopE2E, StopMakesAMissingFileWithTheRecordAlone)
{
    char dir[] = "/tmp/orvik-producer-record-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string hardware = std::string(dir) + "/hardware.json";
    {
        std::ofstream out(hardware);
        out << R"({"tickMs": 0, "controllers": [{"family": "BK", "sasAddress": "500605B000001230",)"
            << R"( "events": {"newest": 10}}]})";
    }
    // No configured catch-up range: nothing is published, nothing cached.
    e2e::ServerOptions options = producerHome({{"retrieve_range_of_events_since", "3"}, {"log_level", "16"}});
    options.files["conf/drovexsim.json"] = hardware;
    e2e::E2EServer server(options);
    server.start();
    ASSERT_TRUE(logShows(server, REFRESH_WAITS)) << "the producer did not start";
    const std::string file = server.home() + "/conf/monitor/logs/0X500605B000001230_0_LOG.JSON";
    ASSERT_NE(0, ::access(file.c_str(), F_OK)) << fileText(file);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();

    const std::string text = fileText(file);
    json::Object stored;
    std::istringstream parsed(text);
    ASSERT_NO_THROW(json::Reader::Read(stored, parsed)) << text;
    EXPECT_EQ(1u, stored.Size()) << text;
    EXPECT_EQ(10.0, numberOf(stored["lastProcessedEvent"])) << text;
    ::unlink(hardware.c_str());
    ::rmdir(dir);
}

// Two controllers that report one SAS address keep an events file each,
// named with their controller ids. A file under the former name (the address
// alone) is taken over at start by the first of them, whose catch-up resumes
// from its record; the second one does not get it too.
TEST(EventProducerStopE2E, ControllersOfOneAddressKeepAFileEachAndTakeOverTheFormerFileOnce)
{
    char dir[] = "/tmp/orvik-producer-names-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string hardware = std::string(dir) + "/hardware.json";
    const std::string former = std::string(dir) + "/former.json";
    {
        std::ofstream out(hardware);
        out << R"({"tickMs": 0, "controllers": [)"
            << R"({"family": "BK", "id": 0, "sasAddress": "500605B000001230",)"
            << R"( "events": {"newest": 30, "generate": 30}},)"
            << R"({"family": "BK", "id": 1, "sasAddress": "500605B000001230",)"
            << R"( "events": {"newest": 20, "generate": 20}}]})";
        std::ofstream record(former);
        record << R"({"lastProcessedEvent": 25, "eventhistory": {"events": [)"
               << R"({"properties": {"sequenceNumber": 25, "isPersistent": true, "typeId": 81}}]}})";
    }
    // No configured range: only a recorded controller is caught up.
    e2e::ServerOptions options = producerHome({{"retrieve_range_of_events_since", "3"},
                                               {"log_level", "16"},
                                               {"event_grouping_time_gap", "0"},
                                               {"max_event_response_time", "1"}});
    options.files["conf/drovexsim.json"] = hardware;
    options.files["conf/monitor/logs/0X500605B000001230_LOG.JSON"] = former;
    e2e::E2EServer server(options);
    server.start();
    ASSERT_TRUE(logShows(server, REFRESH_WAITS)) << "the catch-up did not end";
    const std::string folder = server.home() + "/conf/monitor/logs/";
    EXPECT_NE(0, ::access((folder + "0X500605B000001230_LOG.JSON").c_str(), F_OK));

    const HttpResponse got = server.get("/eventprobe/events/0");
    ASSERT_EQ(200, got.status) << got.body;
    std::vector<std::pair<int, int>> published; // controller, sequence number
    const json::Object body = parse(got);
    for (const json::UnknownElement& value : static_cast<const json::Array&>(body["values"])) {
        const json::Object& properties = value["properties"];
        published.emplace_back(static_cast<int>(numberOf(properties["controllerId"])),
                               static_cast<int>(numberOf(properties["sequenceNumber"])));
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 26}, {0, 27}, {0, 28}, {0, 29}, {0, 30}}), published)
        << got.body;
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();

    // The first file goes on from the former one's history; the second
    // starts empty.
    struct Expected {
        const char* file;
        double lastProcessed;
        double firstStored; // 0: nothing stored
    };
    for (const Expected& e : {Expected{"0X500605B000001230_0_LOG.JSON", 30, 25},
                              Expected{"0X500605B000001230_1_LOG.JSON", 20, 0}}) {
        SCOPED_TRACE(e.file);
        const std::string text = fileText(folder + e.file);
        json::Object stored;
        std::istringstream parsed(text);
        ASSERT_NO_THROW(json::Reader::Read(stored, parsed)) << text;
        EXPECT_EQ(e.lastProcessed, numberOf(stored["lastProcessedEvent"])) << text;
        const json::Array& history = stored["eventhistory"]["events"];
        EXPECT_EQ(e.firstStored, history.Empty() ? 0.0 : numberOf(history[0]["properties"]["sequenceNumber"]))
            << text;
    }
    EXPECT_NE(0, ::access((folder + "0X500605B000001230_LOG.JSON").c_str(), F_OK));
    ::unlink(hardware.c_str());
    ::unlink(former.c_str());
    ::rmdir(dir);
}

// The boot catch-up as a table: each row starts the server over a controller
// whose event log holds events 1 to "newest", with or without an events
// file and with a configured range; the probe's session, registered for
// events before the producer starts, receives what the catch-up published.
// Once the producer's refresh thread waits, the catch-up has published
// everything: a poll (with no grouping gap) answers it all at once, or
// nothing after the one second a poll waits for events.
TEST(EventProducerCatchUpE2E, ResumesFromTheRecordOrTheConfiguredRange)
{
    struct Case {
        const char* name;
        const char* events;     // the controller's "events" in the hardware file
        const char* lastRecord; // the events file's "lastProcessedEvent"; null: no file
        const char* since;      // retrieve_range_of_events_since
        const char* maximum;    // max_events_retrieve_count
        std::uint32_t first;    // first sequence number published
        std::uint32_t count;    // events published
    };
    const Case cases[] = {
        {"resume from the record", R"({"newest": 130, "generate": 130})", "100", "0", "30", 101, 30},
        {"the newest up to the cap", R"({"newest": 200, "generate": 200})", "100", "0", "30", 171, 30},
        {"since shutdown without a file", R"({"newest": 60, "generate": 60, "shutdown": 50})", nullptr, "0",
         "30", 50, 10},
        {"since clear", R"({"newest": 20, "generate": 20, "clear": 5})", nullptr, "1", "30", 5, 15},
        {"since boot", R"({"newest": 20, "generate": 20, "boot": 12})", nullptr, "2", "30", 12, 8},
        {"more than one batch", R"({"newest": 100, "generate": 100})", "0", "0", "80", 21, 80},
        // The log holds only 126 to 130 of the range 101 to 130: each once.
        {"a gap in the log", R"({"newest": 130, "generate": 5})", "100", "0", "30", 126, 5},
        {"no configured range", R"({"newest": 20, "generate": 20})", nullptr, "3", "30", 0, 0},
        {"nothing new", R"({"newest": 20, "generate": 20})", "20", "0", "30", 0, 0},
        {"an empty log", R"({"newest": 0})", nullptr, "0", "30", 0, 0},
    };
    char dir[] = "/tmp/orvik-catchup-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string hardware = std::string(dir) + "/hardware.json";
    const std::string eventsFile = std::string(dir) + "/events.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(hardware);
            out << R"({"tickMs": 0, "controllers": [{"family": "BK", "sasAddress": "500605B000001230", "events": )"
                << c.events << "}]}";
        }
        e2e::ServerOptions options = producerHome({{"retrieve_range_of_events_since", c.since},
                                                   {"max_events_retrieve_count", c.maximum},
                                                   {"log_level", "16"},
                                                   {"event_grouping_time_gap", "0"},
                                                   {"max_event_response_time", "1"}});
        options.files["conf/drovexsim.json"] = hardware;
        if (c.lastRecord != nullptr) {
            std::ofstream out(eventsFile);
            out << R"({"lastProcessedEvent": )" << c.lastRecord << R"(, "eventhistory": {"events": []}})";
            options.files["conf/monitor/logs/0X500605B000001230_0_LOG.JSON"] = eventsFile;
        }
        e2e::E2EServer server(options);
        server.start();
        ASSERT_TRUE(logShows(server, REFRESH_WAITS)) << "the catch-up did not end";
        std::vector<std::uint32_t> sequences;
        const HttpResponse got = server.get("/eventprobe/events/0");
        ASSERT_EQ(200, got.status) << got.body;
        const json::Object body = parse(got);
        const json::Array& values = body["values"];
        for (const json::UnknownElement& value : values) {
            const json::Object& properties = value["properties"];
            sequences.push_back(static_cast<std::uint32_t>(numberOf(properties["sequenceNumber"])));
            EXPECT_TRUE(static_cast<const json::Boolean&>(properties["isDuringBoot"]).Value());
            EXPECT_FALSE(static_cast<const json::Boolean&>(properties["isUseForUpdate"]).Value());
        }
        std::vector<std::uint32_t> expected;
        for (std::uint32_t n = 0; n < c.count; ++n) {
            expected.push_back(c.first + n);
        }
        EXPECT_EQ(expected, sequences);
        EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    }
    ::unlink(hardware.c_str());
    ::unlink(eventsFile.c_str());
    ::rmdir(dir);
}

// The clock check and the refresh each run one more pass when the producer
// stops while they wait: a controller clock pinned away from the server's
// after its time was read (and cached) is read again (the pass has the
// repository re-read the clocks first) and set; a clock in step is left
// alone; the refresh's reads follow. The server keeps the controllers at its
// local time: it runs in a zone of a 45-minute offset with a daylight-saving
// shift in December, and the clock in step runs at that zone's time (the
// simulator's clocks start at the host's UTC time).
TEST(EventProducerClockE2E, StopPassSetsADriftedClockReadAgainFirst)
{
    const char* const zone = "Pacific/Chatham";
    for (const bool drifted : {true, false}) {
        SCOPED_TRACE(drifted ? "drifted" : "in step");
        char dir[] = "/tmp/orvik-clock-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        const std::string socket = std::string(dir) + "/sim.sock";
        const std::string trace = std::string(dir) + "/trace.txt";
        e2e::ServerOptions options = producerHome({{"log_level", "16"}});
        options.environment["DROVEX_SIM_CONTROL"] = socket;
        options.environment["DROVEX_SIM_TRACE"] = trace;
        options.environment["TZ"] = zone;
        e2e::E2EServer server(options);
        server.start();
        // Both threads wait for their first pass.
        ASSERT_TRUE(logShows(server, REFRESH_WAITS));
        ASSERT_TRUE(logShows(server, CLOCK_CHECK_WAITS));
        // The clock is read (and cached) in step, then moved.
        const std::string localNow = [zone] {
            testsupport::ZoneGuard inZone(zone);
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char text[32];
            std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
            return std::string(text);
        }();
        ASSERT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, socket, "clock 0 pin " + localNow));
        ASSERT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, socket, "clock 0 run"));
        const HttpResponse cached = server.get("/eventprobe/clock/0");
        ASSERT_EQ(200, numberOf(parse(cached)["childStatus"])) << cached.body;
        if (drifted) {
            ASSERT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, socket, "clock 0 pin 2020-01-01T00:00:00"));
        }
        const std::size_t mark = fileText(trace).size();
        EXPECT_EQ(0, server.stopServer()) << server.serverOutput();

        const std::string during = fileText(trace).substr(mark);
        const std::size_t read = during.find("ctrl=0x00000000 dcmd=0x01080101");
        const std::size_t set = during.find("ctrl=0x00000000 dcmd=0x01080102");
        EXPECT_NE(std::string::npos, read) << during;
        if (drifted) {
            ASSERT_NE(std::string::npos, set) << during;
            EXPECT_LT(read, set);
        } else {
            EXPECT_EQ(std::string::npos, set) << during;
        }
        EXPECT_NE(std::string::npos, during.find("dcmd=0x02010000")) << "the refresh reads the drive list";
        ::unlink(trace.c_str());
        ::unlink(socket.c_str());
        ::rmdir(dir);
    }
}

// A live event raised once the producer has registered, while its catch-up
// of 100 logged events runs, is published after every caught-up event.
TEST(EventProducerCatchUpE2E, LiveEventIsPublishedAfterTheCaughtUpEvents)
{
    char dir[] = "/tmp/orvik-catchup-live-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string socket = std::string(dir) + "/sim.sock";
    const std::string hardware = std::string(dir) + "/hardware.json";
    {
        std::ofstream out(hardware);
        out << R"({"tickMs": 0, "controllers": [{"family": "BK", "events": {"newest": 200, "generate": 200}}]})";
    }
    e2e::ServerOptions options = producerHome({{"log_level", "16"},
                                               {"max_events_retrieve_count", "100"},
                                               {"event_grouping_time_gap", "0"},
                                               {"max_event_response_time", "1"}});
    options.files["conf/drovexsim.json"] = hardware;
    options.environment["DROVEX_SIM_CONTROL"] = socket;
    e2e::E2EServer server(options);
    server.start();
    ASSERT_TRUE(logShows(server, REGISTERED_FOR_EVENTS));
    ASSERT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, socket, "event 0 999"));
    ASSERT_TRUE(logShows(server, REFRESH_WAITS)) << "the catch-up did not end";

    // The controller's events in publication order (a large answer ends in a
    // helper event of the server's own, type 20001, left out): whether each
    // was read during boot, and the codes of the live ones.
    std::vector<bool> duringBoot;
    std::vector<int> liveCodes;
    std::string next = "0";
    for (int poll = 0; poll < 10 && liveCodes.empty(); ++poll) {
        const HttpResponse got = server.get("/eventprobe/events/" + next);
        ASSERT_EQ(200, got.status) << got.body;
        const json::Object body = parse(got);
        const json::Array& values = body["values"];
        for (const json::UnknownElement& value : values) {
            const json::Object& properties = value["properties"];
            if (numberOf(properties["typeId"]) == 20001) {
                continue;
            }
            duringBoot.push_back(static_cast<const json::Boolean&>(properties["isDuringBoot"]).Value());
            if (!duringBoot.back()) {
                liveCodes.push_back(static_cast<int>(numberOf(properties["typeId"])));
            }
        }
        next = eventNumberOf(textOf(body["location"]));
    }
    ASSERT_GE(duringBoot.size(), 101u);
    EXPECT_FALSE(duringBoot.back()) << "the live event comes last";
    EXPECT_EQ(std::vector<int>{999}, liveCodes);
    EXPECT_EQ(100, std::count(duringBoot.begin(), duringBoot.end(), true));
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    ::unlink(hardware.c_str());
    ::unlink(socket.c_str());
    ::rmdir(dir);
}

} // namespace
