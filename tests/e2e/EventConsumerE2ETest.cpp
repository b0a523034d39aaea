// The event consumer end to end: the real program behind nginx with the
// Monitor library over the controller simulator. A controller event whose
// alert rule lists an active e-mail action and the system-log action
// reaches aiosmtpd as mail, lands in the controller's events file and in the
// system log (a file here: the machine has no syslog daemon).
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EMonitorAlerts.h"

#include "support/WaitFor.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
namespace fs = boost::filesystem;

template <class Check> bool eventually(Check check)
{
    return testsupport::waitFor(check, testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
}

// Warnings go to the system log and to e-mail.
class EventConsumerE2E : public e2e::MonitorAlertsTest {
protected:
    static void SetUpTestSuite()
    {
        startMonitor({"WARNING"}, {{"event_grouping_time_gap", "1"},
                                   {"max_event_response_time", "3"},
                                   {"max_events_retrieve_count", "1"}});
    }

    // The events file of controller 0, as the consumer names it.
    static std::string eventsFile()
    {
        const HttpResponse answer = full("GET", "/servers/0/sasAddresses");
        std::string name = textOf(parse(answer)["controllers"][0]["sasAddress"]) + "_0_log.json";
        for (char& c : name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return s_server->home() + "/conf/monitor/logs/" + name;
    }
};

TEST_F(EventConsumerE2E, TheConsumerResourceAnswersLoggedInSessionsOnly)
{
    for (const HttpResponse& answer : {full("GET", "/eventconsumer"), readOnly("GET", "/eventconsumer")}) {
        ASSERT_EQ(200, answer.status) << answer.body;
        EXPECT_EQ(0.0, numberOf(parse(answer)["status"][0]["code"]));
        EXPECT_EQ("success", textOf(parse(answer)["status"][0]["description"]));
    }
    EXPECT_EQ(401, s_server->get("/eventconsumer").status);
}

TEST_F(EventConsumerE2E, AWarningIsMailedStoredAndWrittenToTheSystemLog)
{
    // A state change of drive 21 as a warning. The producer registers with
    // the repository on a thread of its own: the event is raised again every
    // 3 seconds until the mail of one of them arrives (for a minute at most).
    std::string sequence;
    std::string mail;
    testsupport::waitFor(
        [&] {
            sequence = control("event 0 114 class=1 locale=2 kind=15 arg=1500fd010000000001000000");
            return testsupport::waitFor(
                [&] { return !(mail = s_smtp->messageWith("WARNING | Event occured on: ")).empty(); },
                std::chrono::seconds(3), std::chrono::milliseconds(100));
        },
        testsupport::WAIT_LIMIT, std::chrono::milliseconds(0));
    ASSERT_NE("", mail) << "no alert e-mail arrived";
    EXPECT_EQ(0u, mail.find("To: ops@example.com;\r\nFrom: monitor@example.com\r\nSubject: WARNING | "))
        << mail;
    // The e-mail details follow the message.
    EXPECT_NE(std::string::npos, mail.find("\r\nEVENT_CODE: 114\r\nSEVERITY: WARNING\r\n")) << mail;
    EXPECT_NE(std::string::npos, mail.find("IMAGE_DETAILS---\r\n")) << mail;

    // The system log holds the event with its id and the category of
    // physical devices, at warning priority.
    EXPECT_TRUE(eventually([] {
        return smtptest::fileText(s_systemLog).find("4 ORVIK_MONITOR: [id=114 cat=2] ") != std::string::npos;
    })) << smtptest::fileText(s_systemLog);

    // The controller's events file holds it.
    const std::string file = eventsFile();
    EXPECT_TRUE(eventually([&file, &sequence] {
        return smtptest::fileText(file).find("\"sequenceNumber\" : " + sequence) != std::string::npos;
    })) << file
        << ": " << smtptest::fileText(file);
}

TEST_F(EventConsumerE2E, WhatTheMonitorWritesIsNotReadableByOtherUsers)
{
    // An inactive action with an SMTP login: the alert configuration, which
    // the harness laid out readable by all, is rewritten for the owner alone.
    const HttpResponse updated =
        full("PUT", "/servers/0/alertConfiguration",
             R"({"actions": [{"name": "modes", "type": "EMAIL", "isActive": false,)"
             R"( "host": "127.0.0.1", "port": 25, "sender": "a@example.com", "to": [],)"
             R"( "authentication": {"type": "LOGIN"}, "username": "u",)"
             R"( "password": "Modes-Secret-1"}]})");
    ASSERT_EQ(200, updated.status) << updated.body;
    const std::string home = s_server->home();
    EXPECT_EQ(0600u, e2e::fileMode(home + "/conf/monitor/config-current.json"));

    // A stored event: the events file and its folder, both made by the consumer.
    const std::string file = eventsFile();
    for (int attempt = 0; attempt < 10 && !fs::exists(file); ++attempt) {
        control("event 0 114 class=1 locale=2 kind=15 arg=1500fd010000000001000000");
        eventually([&file] { return fs::exists(file); });
    }
    ASSERT_TRUE(fs::exists(file));
    for (const std::string& path : {file, home + "/conf/monitor/logs", home + "/Logs/orvik.txt"}) {
        EXPECT_EQ(0u, e2e::fileMode(path) & 0027) << path << ": " << std::oct << e2e::fileMode(path);
    }
}

// A hand edit that loses a comma leaves the alert configuration in force as
// it last loaded: a warning is still mailed, GET alertConfiguration answers
// which file, line and column to mend, and the log says it.
TEST_F(EventConsumerE2E, AConfigurationFileThatIsNoJsonKeepsTheLastGoodOneInForce)
{
    const std::string path = s_server->home() + "/conf/monitor/config-current.json";
    ASSERT_EQ(200, full("GET", "/servers/0/alertConfiguration").status);
    const std::string good = smtptest::fileText(path);
    const std::size_t comma = good.find(',');
    ASSERT_NE(std::string::npos, comma) << good;
    std::string broken = good;
    broken.erase(comma, 1);
    // Where the reader meets the token that the comma stood before.
    const std::size_t token = broken.find_first_not_of(" \t\r\n", comma);
    const std::size_t lineStart = broken.rfind('\n', token);
    const std::size_t line =
        static_cast<std::size_t>(std::count(broken.begin(), broken.begin() + token, '\n'));
    const std::size_t column = lineStart == std::string::npos ? token : token - lineStart - 1;
    const std::string place =
        "config-current.json line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1);
    std::ofstream(path, std::ios::trunc) << broken;

    const HttpResponse refused = full("GET", "/servers/0/alertConfiguration");
    EXPECT_EQ(500, refused.status) << refused.body;
    json::Object answer = parse(refused);
    EXPECT_EQ("The server cannot use its own file: alert configuration",
              textOf(answer["status"][0]["description"]))
        << refused.body;
    EXPECT_EQ(place + ": Unexpected token; the last good configuration stays in force",
              textOf(answer["status"][1]["description"]))
        << refused.body;
    EXPECT_TRUE(eventually([&] {
        return smtptest::fileText(s_server->home() + "/Logs/orvik.txt")
                   .find("Alert configuration " + path + " not loaded, it is no JSON: " + place) !=
               std::string::npos;
    }));

    // The warning still goes out by mail.
    const std::size_t before = s_smtp->messageCount();
    testsupport::waitFor(
        [&] {
            control("event 0 114 class=1 locale=2 kind=15 arg=1500fd010000000001000000");
            return testsupport::waitFor([&] { return s_smtp->messageCount() > before; },
                                        std::chrono::seconds(3), std::chrono::milliseconds(100));
        },
        testsupport::WAIT_LIMIT, std::chrono::milliseconds(0));
    EXPECT_GT(s_smtp->messageCount(), before) << "no alert e-mail arrived while the file was no JSON";

    // Mended, it is read at once.
    std::ofstream(path, std::ios::trunc) << good;
    EXPECT_EQ(200, full("GET", "/servers/0/alertConfiguration").status);
}

} // namespace
