// The event history read from the controllers' own event logs, end to end:
// the real program behind nginx over the controller simulator with three
// controllers whose logs the hardware file seeds (controller 0: events 1 to
// 100, controller 1: 4921 to 5000, controller 2: 1 to 50, cleared by one
// test only), `monitor_log_level` 0 so that every history is the
// controller's, the Monitor library in the plugins folder.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"
#include "e2e/support/HttpClient.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

class EventHistoryE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions({{"monitor_log_level", "0"}});
        ASSERT_TRUE(traceSimulator("eventhistory", options, ORVIK_E2E_SIM_CTL));
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/event-history-hardware.json";
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
        options.files["conf/monitor/config-default.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        startServer(options);
    }

    static double code(const HttpResponse& answer) { return numberOf(parse(answer)["status"][0]["code"]); }

    // The sequence numbers of a history page, in the answer's order.
    static std::vector<long> sequences(const HttpResponse& answer)
    {
        std::vector<long> numbers;
        const json::Object document = parse(answer);
        for (const json::UnknownElement& item : static_cast<const json::Array&>(document["values"])) {
            numbers.push_back(static_cast<long>(numberOf(item["properties"]["sequenceNumber"])));
        }
        return numbers;
    }

    static std::vector<long> range(long from, long to)
    {
        std::vector<long> numbers;
        for (long n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1) {
            numbers.push_back(n);
        }
        return numbers;
    }

    // A file of the download folder through nginx, as the client fetches it.
    static HttpResponse fetch(const std::string& location, const std::vector<std::string>& headers)
    {
        e2e::HttpRequest download;
        const std::string root = s_server->url("");
        download.url = root.substr(0, root.size() - std::string(E2EServer::URI_PREFIX).size()) + location;
        download.headers = headers;
        return e2e::send(download);
    }

    // The sequence numbers of a download file's entries.
    static std::vector<long> fileSequences(const HttpResponse& file)
    {
        std::vector<long> numbers;
        const json::Object document = parse(file);
        for (const json::UnknownElement& entry : static_cast<const json::Array&>(document["events"])) {
            numbers.push_back(static_cast<long>(numberOf(entry["sequenceNumber"])));
        }
        return numbers;
    }

    // The path of a relation of the "Link" header, without the URI prefix;
    // "" when the header has none.
    static std::string link(const HttpResponse& answer, const std::string& relation)
    {
        std::stringstream entries(answer.header("Link"));
        std::string entry;
        const std::string tail = ";rel=\"" + relation + "\"";
        while (std::getline(entries, entry, ',')) {
            if (entry.size() > tail.size() &&
                entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0) {
                std::string uri = entry.substr(0, entry.size() - tail.size());
                const std::string prefix = E2EServer::URI_PREFIX;
                return uri.compare(0, prefix.size(), prefix) == 0 ? uri.substr(prefix.size()) : uri;
            }
        }
        return std::string();
    }
};

TEST_F(EventHistoryE2E, PagedBackwardsAndForwardsByTheLinkHeader)
{
    const std::string base = "/servers/0/controllers/0/eventhistory";
    const HttpResponse newest = full("GET", base);
    ASSERT_EQ(200, newest.status) << newest.body;
    EXPECT_EQ(0, code(newest));
    EXPECT_EQ(30, numberOf(parse(newest)["count"]));
    EXPECT_EQ(range(100, 71), sequences(newest));
    EXPECT_EQ(base + "?offset=101&limit=30", link(newest, "next"));
    EXPECT_EQ(base + "?offset=0&limit=30", link(newest, "first"));
    EXPECT_EQ(base + "?offset=70&limit=30", link(newest, "last"));
    EXPECT_EQ(newest.header("Link").find('<'), std::string::npos);
    // Older pages by "prev".
    ASSERT_EQ(base + "?offset=41&limit=30", link(newest, "prev"));
    const HttpResponse older = full("GET", link(newest, "prev"));
    ASSERT_EQ(200, older.status) << older.body;
    EXPECT_EQ(range(70, 41), sequences(older));
    ASSERT_EQ(base + "?offset=11&limit=30", link(older, "prev"));
    const HttpResponse oldest = full("GET", link(older, "prev"));
    EXPECT_EQ(range(40, 11), sequences(oldest));
    // A prev link that would go below zero carries 0.
    EXPECT_EQ(base + "?offset=0&limit=30", link(oldest, "prev"));
    // And forwards again by "next".
    ASSERT_EQ(base + "?offset=71&limit=30", link(older, "next"));
    EXPECT_EQ(range(100, 71), sequences(full("GET", link(older, "next"))));
    // A limit above one batch: each batch newest first, the batches oldest first.
    const HttpResponse wide = full("GET", base + "?offset=1&limit=40");
    std::vector<long> expected = range(30, 1);
    const std::vector<long> second = range(40, 31);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(expected, sequences(wide));
    // A limit reaching far past the newest number stops at the newest.
    const HttpResponse beyond = full("GET", base + "?offset=95&limit=2000000000");
    ASSERT_EQ(200, beyond.status) << beyond.body;
    EXPECT_EQ(range(100, 95), sequences(beyond));
}

TEST_F(EventHistoryE2E, EachControllerPagesByItsOwnSequenceNumbers)
{
    // Controller 1 read without an offset first: controller 0's paged
    // request must not take its newest number.
    const HttpResponse first = full("GET", "/servers/0/controllers/1/eventhistory");
    ASSERT_EQ(200, first.status) << first.body;
    EXPECT_EQ(range(5000, 4971), sequences(first));
    EXPECT_EQ("/servers/0/controllers/1/eventhistory?offset=4941&limit=30", link(first, "prev"));
    const HttpResponse paged = full("GET", "/servers/0/controllers/0/eventhistory?offset=41&limit=30");
    ASSERT_EQ(200, paged.status) << paged.body;
    EXPECT_EQ(range(70, 41), sequences(paged));
    EXPECT_EQ("/servers/0/controllers/0/eventhistory?offset=70&limit=30", link(paged, "last"));
    EXPECT_EQ("/servers/0/controllers/0/eventhistory?offset=71&limit=30", link(paged, "next"));
    const HttpResponse other = full("GET", link(first, "prev"));
    EXPECT_EQ(range(4970, 4941), sequences(other));
    // Each item is the event itself, naming the server "0" and its controller.
    const json::Object document = parse(other);
    std::vector<std::string> members;
    for (const json::Object::Member& member : document["values"][0].CastTo<json::Object>()) {
        members.push_back(member.name);
    }
    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), members);
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/1/events/4970",
              textOf(document["values"][0]["self"]["uri"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/1",
              textOf(document["values"][0]["uris"]["controller"]));
    EXPECT_EQ("0", textOf(document["values"][0]["properties"]["systemId"]));
}

TEST_F(EventHistoryE2E, BadPagingQueriesAreRefused)
{
    for (const char* query : {"?offset=-5&limit=30", "?offset=1&limit=abc", "?offset=3000000000&limit=5",
                              "?offset=1&limit=99999999999"}) {
        const HttpResponse answer = full("GET", std::string("/servers/0/controllers/0/eventhistory") + query);
        EXPECT_EQ(404, answer.status) << query;
        EXPECT_EQ(5003, code(answer)) << query;
        EXPECT_EQ("", answer.header("Link")) << query;
    }
}

TEST_F(EventHistoryE2E, AFailingStartNumberCostsOneEvent)
{
    // 4980 = 0x1374, little-endian in mailbox bytes 0-3.
    ASSERT_EQ(0, control("fail 1 0x01040300 3 mbox=74130000 count=1"));
    const HttpResponse answer = full("GET", "/servers/0/controllers/1/eventhistory?offset=4980&limit=5");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(range(4984, 4981), sequences(answer));
    control("clearfaults");
}

TEST_F(EventHistoryE2E, SingleEventInsideAndOutsideTheLog)
{
    const HttpResponse inside = full("GET", "/servers/0/controllers/1/events/4980");
    ASSERT_EQ(200, inside.status) << inside.body;
    const json::Object document = parse(inside);
    EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
    EXPECT_EQ(4980, numberOf(document["value"]["properties"]["sequenceNumber"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/1/events/4980",
              textOf(document["value"]["self"]["uri"]));
    EXPECT_TRUE(document["value"]["properties"].CastTo<json::Object>().Find("systemId") ==
                document["value"]["properties"].CastTo<json::Object>().end());
    // Past the newest number.
    const HttpResponse past = full("GET", "/servers/0/controllers/1/events/5001");
    EXPECT_EQ(400, past.status) << past.body;
    EXPECT_EQ(69634, code(past));
    for (const char* id : {"abc", "-1", "+5", "4294967296"}) {
        const HttpResponse bad = full("GET", std::string("/servers/0/controllers/1/events/") + id);
        EXPECT_EQ(404, bad.status) << id;
        EXPECT_EQ(69633, code(bad)) << id;
    }
}

TEST_F(EventHistoryE2E, ClearedLogReadsOnlyItsClearEvent)
{
    // A read-only session clears nothing.
    const HttpResponse refused = readOnly("DELETE", "/servers/0/controllers/2/eventhistory");
    EXPECT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062, code(refused));
    EXPECT_TRUE(sentWith("0x01040200").empty());
    EXPECT_EQ(range(50, 21), sequences(full("GET", "/servers/0/controllers/2/eventhistory")));

    const HttpResponse cleared = full("DELETE", "/servers/0/controllers/2/eventhistory");
    ASSERT_EQ(200, cleared.status) << cleared.body;
    EXPECT_EQ(0, code(cleared));
    EXPECT_EQ(1u, sentWith("0x01040200").size());
    const HttpResponse after = full("GET", "/servers/0/controllers/2/eventhistory");
    ASSERT_EQ(200, after.status) << after.body;
    EXPECT_EQ(std::vector<long>{51}, sequences(after));
    EXPECT_EQ("", link(after, "prev"));
    // Events before the clear are no longer single events either.
    EXPECT_EQ(400, full("GET", "/servers/0/controllers/2/events/50").status);
    // Bad controller ids are refused before any command.
    const HttpResponse bad = full("DELETE", "/servers/0/controllers/1a/eventhistory");
    EXPECT_EQ(404, bad.status);
    EXPECT_EQ(69633, code(bad));
}

TEST_F(EventHistoryE2E, DownloadedLogServedOnlyToALoggedInSession)
{
    const HttpResponse made = full("GET", "/servers/0/controllers/1/downloadevtlogs");
    ASSERT_EQ(200, made.status) << made.body;
    const json::Object answer = parse(made);
    EXPECT_EQ(0, numberOf(answer["status"][0]["code"]));
    EXPECT_EQ("EVENT-HISTORY", textOf(answer["eventhistory"]["self"]["type"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/1",
              textOf(answer["eventhistory"]["uris"]["controllers"]));
    const std::string location = made.header("Location");
    ASSERT_EQ(0u, location.rfind("/logs/ORVIK_EVENT_LOG_1-", 0)) << location;
    EXPECT_GE(location.size(), std::string("/logs/ORVIK_EVENT_LOG_1-.log").size() + 32);

    const HttpResponse file = fetch(location, {s_adminCookie});
    ASSERT_EQ(200, file.status) << file.body;
    // The 80 events of the log: a block of 64 from 4936, then the 16 before it.
    std::vector<long> expected = range(4999, 4936);
    const std::vector<long> older = range(4935, 4921);
    expected.insert(expected.end(), older.begin(), older.end());
    EXPECT_EQ(expected, fileSequences(file));
    const json::Object first = parse(file)["events"][0];
    EXPECT_EQ((std::vector<std::string>{"code", "sequenceNumber", "time", "description"}),
              e2e::memberNames(first));

    for (const std::vector<std::string>& other :
         {std::vector<std::string>{}, {"Cookie: SESSIONID=00000000-0000-0000-0000-000000000000"}}) {
        EXPECT_NE(200, fetch(location, other).status);
    }
}

// The download writes a file, so a page of the same site (another port of
// this host) may not ask for it; white space around the word (as nginx
// decodes %20, %09) names no route, answered as an unknown path, writing nothing.
TEST_F(EventHistoryE2E, ADownloadFromTheSameSiteIsRefusedAndWhiteSpaceNamesNoRoute)
{
    const std::string folder = s_server->home() + "/server/html/logs";
    const auto files = [&folder] {
        std::size_t count = 0;
        if (DIR* listing = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(listing)) {
                count += entry->d_name[0] != '.';
            }
            ::closedir(listing);
        }
        return count;
    };
    const std::vector<std::string> sameSite = {s_adminCookie, "Sec-Fetch-Site: same-site"};
    const std::string controller = "/servers/0/controllers/0/";
    const std::size_t before = files();
    const HttpResponse unknown = s_server->request("GET", controller + "nosuchword", "", sameSite);
    for (const char* word :
         {"downloadevtlogs%20", "downloadevtlogs%09", "%20downloadevtlogs", "downloadevtlogs%0d"}) {
        SCOPED_TRACE(word);
        const HttpResponse answer = s_server->request("GET", controller + word, "", sameSite);
        EXPECT_EQ(unknown.status, answer.status) << answer.body;
        EXPECT_EQ(unknown.body, answer.body);
    }
    const HttpResponse refused = s_server->request("GET", controller + "downloadevtlogs", "", sameSite);
    EXPECT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(2, code(refused));
    EXPECT_EQ(before, files());
}

TEST_F(EventHistoryE2E, UnwritableDownloadFolderAnswersFailureWithoutLocation)
{
    // A plain file where the download folder belongs: nothing can be written.
    const std::string folder = s_server->home() + "/server/html/logs";
    ASSERT_EQ(0, std::rename(folder.c_str(), (folder + ".kept").c_str()));
    std::ofstream(folder) << "not a folder";
    const HttpResponse answer = full("GET", "/servers/0/controllers/0/downloadevtlogs");
    std::remove(folder.c_str());
    ASSERT_EQ(0, std::rename((folder + ".kept").c_str(), folder.c_str()));
    EXPECT_EQ(500, answer.status) << answer.body;
    EXPECT_EQ(1, code(answer));
    EXPECT_EQ("", answer.header("Location"));
}

TEST_F(EventHistoryE2E, EventReportWrittenForFullAccessOnly)
{
    const HttpResponse descriptor = full("GET", "/servers/0/controllers/0/event/operations/REPORT");
    ASSERT_EQ(200, descriptor.status) << descriptor.body;
    const json::Object value = parse(descriptor)["value"];
    EXPECT_EQ("REPORT", textOf(value["properties"]["type"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/0", textOf(value["upon"]["uri"]));
    EXPECT_EQ("EVENT", textOf(value["upon"]["type"]));

    const HttpResponse refused = readOnly("POST", "/servers/0/controllers/0/event/operations/REPORT", "{}");
    EXPECT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062, code(refused));
    EXPECT_EQ("", refused.header("Location"));

    const HttpResponse made = full("POST", "/servers/0/controllers/0/event/operations/REPORT", "{}");
    ASSERT_EQ(200, made.status) << made.body;
    const std::string location = made.header("Location");
    ASSERT_EQ(0u, location.rfind("/logs/Json_0x500605b00d3a9000_Event-", 0)) << location;
    const HttpResponse file = fetch(location, {s_adminCookie});
    ASSERT_EQ(200, file.status) << file.body;
    // The window starts at the clear number 0, before the log's first event:
    // the first batch (events 1 to 30) is the last one; the file lists the
    // reply's values (oldest first) in reverse.
    EXPECT_EQ(range(30, 1), fileSequences(file));
}

} // namespace
