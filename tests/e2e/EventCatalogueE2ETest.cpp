// Every event of the catalogue (packaging/event-catalogue.tsv) end to end:
// the real program behind nginx with the Monitor library over the controller
// simulator and the alert texts the install ships. Each event, raised through
// the simulator's control socket, reaches a logged-in client's long poll, an
// alert e-mail received by aiosmtpd and the system log (a file here), and
// all three carry the same alert text: the controller label and id, the
// event's description and its argument labels.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EMonitorAlerts.h"
#include "plugins/eventmonitoring/EventCatalogue.h"

#include "support/WaitFor.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using eventcatalogue::Event;

// An event code the catalogue does not hold: raised until the consumer
// writes it to the system log, which shows that the monitor takes events.
const unsigned kProbeCode = 600;

// The simulator's control line that raises the event on controller 0, with
// arguments of its kind: virtual drive 1; drive 21 in slot 1 of enclosure
// 253; progress one half after 60 seconds; states 3 to 2 and 0 to 1.
std::string raiseLine(const Event& event)
{
    struct Form {
        int locale;
        const char* arguments;
    };
    static const std::map<int, Form> forms = {
        {0, {32, ""}},
        {2, {1, " id=1"}},
        {7, {1, " id=1 prog=0x003C8000"}},
        {8, {1, " id=1 prev=3 new=2"}},
        {10, {2, " arg=1500fd01"}},
        {14, {2, " arg=1500fd0100803c00"}},
        {15, {2, " arg=1500fd010000000001000000"}},
    };
    const Form& form = forms.at(event.argumentKind);
    // The consumer acts on no progress event: those are raised as information.
    const int severityClass = event.severityClass < 0 ? 0 : event.severityClass;
    return "event 0 " + std::to_string(event.code) + " class=" + std::to_string(severityClass) +
           " locale=" + std::to_string(form.locale) + " kind=" + std::to_string(event.argumentKind) +
           form.arguments;
}

// The alert text of each event code in the system log's lines
// "<priority> ORVIK_MONITOR: [id=<code> cat=<category>] <text>".
std::map<unsigned, std::string> systemLogTexts(const std::string& path)
{
    static const std::regex line(R"(^\d+ ORVIK_MONITOR: \[id=(\d+) cat=\d+\] (.*)$)");
    std::map<unsigned, std::string> texts;
    std::istringstream lines(smtptest::fileText(path));
    std::string text;
    while (std::getline(lines, text)) {
        std::smatch match;
        if (std::regex_match(text, match, line)) {
            texts.emplace(static_cast<unsigned>(std::stoul(match[1].str())), match[2].str());
        }
    }
    return texts;
}

// The alert text of a mail: the first line of its body.
std::string mailText(const std::string& mail)
{
    const std::size_t body = mail.find("\r\n\r\n");
    if (body == std::string::npos) {
        return std::string();
    }
    const std::size_t end = mail.find("\r\n", body + 4);
    return mail.substr(body + 4, end == std::string::npos ? std::string::npos : end - body - 4);
}

// Every severity that the consumer acts on goes to the system log and to
// e-mail.
class EventCatalogueE2E : public e2e::MonitorAlertsTest {
protected:
    static void SetUpTestSuite()
    {
        // The alert texts the install ships. No catch-up at start: the events
        // of the simulator's own log are not published again, so that each
        // code comes once, as raised here.
        const std::string conf = ORVIK_E2E_PACKAGED_CONF;
        std::map<std::string, std::string> files = {
            {"conf/monitor/eventcode.ini", conf + "/monitor/eventcode.ini"}};
        for (const char* file : {"alertspec.json", "alertparam.ini", "bk_events_spec.ini"}) {
            files[std::string("conf/languages/en-US/") + file] = conf + "/languages/en-US/" + file;
        }
        startMonitor({"INFO", "WARNING", "CRITICAL", "FATAL"},
                     {{"event_grouping_time_gap", "1"},
                      {"max_event_response_time", "3"},
                      {"retrieve_range_of_events_since", "3"}},
                     files);
    }

    // The poll URI (below the URI prefix) of a new session of the full-access
    // account that asked for events, and its cookie header.
    static std::pair<std::string, std::string> loginWithEvents()
    {
        const HttpResponse made = s_server->request(
            "POST", "/servers/0/login", e2e::hostLoginWithEvents(s_admin->name(), s_admin->password()));
        EXPECT_EQ(200, made.status) << made.body;
        if (made.status != 200) {
            return {};
        }
        const std::string uri = textOf(parse(made)["value"]["uris"]["eventMonitoring"]);
        return {uri.substr(std::min(uri.size(), uri.find("/servers/"))), "Cookie: " + made.cookie()};
    }
};

TEST_F(EventCatalogueE2E, EveryEventReadsTheSameInThePollTheMailAndTheSystemLog)
{
    const std::vector<Event> events = eventcatalogue::read(ORVIK_E2E_EVENT_CATALOGUE);
    ASSERT_FALSE(events.empty());

    // The monitor takes events once its producer and consumer have started:
    // the probe event is raised again every 3 seconds until it is logged.
    const std::string probe = "event 0 " + std::to_string(kProbeCode) + " class=0 locale=32";
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            control(probe);
            return testsupport::waitFor([] { return systemLogTexts(s_systemLog).count(kProbeCode) != 0; },
                                        std::chrono::seconds(3), std::chrono::milliseconds(100));
        },
        testsupport::WAIT_LIMIT, std::chrono::milliseconds(0)))
        << "the monitor logged no event";

    const std::pair<std::string, std::string> client = loginWithEvents();
    ASSERT_NE("", client.first);
    for (const Event& event : events) {
        control(raiseLine(event));
    }

    // The long polls, following "Location", until every event came.
    std::map<unsigned, std::string> polled;
    std::string poll = client.first;
    testsupport::waitFor(
        [&] {
            const HttpResponse got = s_server->request("GET", poll, "", {client.second});
            if (got.status != 200) {
                return true;
            }
            const json::Object body = parse(got);
            for (const json::UnknownElement& value : static_cast<const json::Array&>(body["values"])) {
                // Only controller events carry an alert text.
                const json::Object& properties = value["properties"];
                if (properties.Find("message") != properties.end()) {
                    polled.emplace(static_cast<unsigned>(numberOf(properties["typeId"])),
                                   textOf(properties["message"]));
                }
            }
            const std::string location = got.header("Location");
            poll = poll.substr(0, poll.rfind('/') + 1) + location.substr(location.rfind('/') + 1);
            for (const Event& event : events) {
                if (polled.count(event.code) == 0) {
                    return false;
                }
            }
            return true;
        },
        std::chrono::seconds(120), std::chrono::milliseconds(0));

    // The mails and the system log's lines, until every event has both.
    std::map<unsigned, std::string> mailed;
    std::map<unsigned, std::string> logged;
    testsupport::waitFor(
        [&] {
            for (const Event& event : events) {
                if (mailed.count(event.code) == 0) {
                    const std::string mail =
                        s_smtp->messageWith("\r\nEVENT_CODE: " + std::to_string(event.code) + "\r\n");
                    if (!mail.empty()) {
                        mailed.emplace(event.code, mailText(mail));
                    }
                }
            }
            logged = systemLogTexts(s_systemLog);
            return mailed.size() == events.size() && logged.size() >= events.size() + 1;
        },
        std::chrono::seconds(120), std::chrono::milliseconds(500));

    for (const Event& event : events) {
        SCOPED_TRACE(std::to_string(event.code) + " " + event.type);
        ASSERT_EQ(1u, polled.count(event.code)) << "not in the long poll";
        ASSERT_EQ(1u, mailed.count(event.code)) << "not mailed";
        ASSERT_EQ(1u, logged.count(event.code)) << "not in the system log";
        const std::string& text = polled[event.code];
        const std::string head =
            std::string(eventcatalogue::CONTROLLER_LABEL) + "0 " + event.description + " ";
        EXPECT_EQ(0u, text.find(head)) << text;
        // Each label in its place, followed by its argument's text.
        std::size_t at = head.size();
        for (std::size_t i = 0; i < event.labels.size(); ++i) {
            const std::string& label = event.labels[i];
            EXPECT_EQ(at, text.find(label + " ", at)) << label << " in: " << text;
            at += label.size() + 1;
            const std::size_t end = i + 1 < event.labels.size()
                                        ? text.find(" " + event.labels[i + 1] + " ", at)
                                        : text.size() - 1;
            EXPECT_LT(at, end) << "no argument after " << label << " in: " << text;
            at = end + 1;
        }
        EXPECT_EQ(text, mailed[event.code]);
        EXPECT_EQ(text, logged[event.code]);
    }
}

} // namespace
