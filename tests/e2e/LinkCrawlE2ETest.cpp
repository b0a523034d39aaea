// Every link the API hands out resolves: starting from GET "/servers", every
// URI found in an answer (any string member that begins with the URI
// prefix, wherever it stands in the document) is followed with a GET under
// a full-access session, each distinct URI once, and has to answer 200.
//
// The installation is the one a stand-alone install runs: the Repository,
// Pelorin (discovery), Monitor and Gateway libraries over the default
// simulated hardware. Discovery lists this server under its own identifier,
// so the walk goes down both "/servers/0/..." and "/servers/<own id>/...".
//
// A few links name a resource that answers GET with something else than 200
// on purpose, or whose GET acts or waits; they stand in the lists below with
// the reason. Nothing else may fail.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ENetworkSessions.h"
#include "e2e/support/E2EServer.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;

// Links not followed, by a pattern of their path (below the prefix, lower
// case), and why. (None of the answers hands them out today: this guards the
// walk's time should one come to.)
struct Unfollowed {
    const char* pattern;
    const char* why;
};
const Unfollowed NOT_FOLLOWED[] = {
    {"^/servers/[^/]+/eventmonitoring/[^/]+$",
     "the long poll: it waits for events up to the maximum response time and acknowledges them"},
};

// Links that answer GET with another status than 200, and why.
struct Expected {
    const char* pattern;
    long status;
    const char* why;
};
const Expected NOT_200[] = {
    // The server detail links the batch resource, which takes POST only.
    {"^/servers/[^/]+/batch$", 405, "no GET route"},
};

// Paths are matched without regard to case.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The answer's body on one line, cut short.
std::string shortBody(const std::string& body)
{
    std::string line;
    for (char c : body) {
        if (c == '\r' || c == '\n' || c == '\t') {
            continue;
        }
        line += c;
    }
    return line.substr(0, 200);
}

bool matches(const char* pattern, const std::string& path)
{
    return std::regex_search(path, std::regex(pattern));
}

// Every string of the document that begins with the URI prefix and a "/",
// without the prefix.
void collectLinks(const json::UnknownElement& element, std::vector<std::string>& links)
{
    if (element.Is<json::Object>()) {
        for (const json::Object::Member& member : element.CastTo<json::Object>()) {
            collectLinks(member.element, links);
        }
    } else if (element.Is<json::Array>()) {
        for (const json::UnknownElement& item : element.CastTo<json::Array>()) {
            collectLinks(item, links);
        }
    } else if (element.Is<json::String>()) {
        const std::string prefix = std::string(e2e::E2EServer::URI_PREFIX) + "/";
        const std::string& text = element.CastTo<json::String>().Value();
        if (text.compare(0, prefix.size(), prefix) == 0) {
            links.push_back(text.substr(prefix.size() - 1));
        }
    }
}

class LinkCrawl : public e2e::NetworkSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!enterNetwork()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions({{"max_event_response_time", "1"}});
        options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        startServer(options);
    }
};

TEST_F(LinkCrawl, EveryLinkAnswered)
{
    std::deque<std::string> queue = {"/servers"};
    std::set<std::string> seen = {"/servers"};
    // Where each link was first found, for the failure messages.
    std::map<std::string, std::string> foundIn;
    std::set<std::string> patternsUsed;
    std::size_t followed = 0;
    std::ostringstream failures;
    std::size_t failed = 0;
    while (!queue.empty()) {
        const std::string path = queue.front();
        queue.pop_front();
        const std::string key = lowered(path);
        bool skipped = false;
        for (const Unfollowed& entry : NOT_FOLLOWED) {
            if (matches(entry.pattern, key)) {
                patternsUsed.insert(entry.pattern);
                skipped = true;
            }
        }
        if (skipped) {
            continue;
        }
        const HttpResponse answer = full("GET", path);
        ++followed;
        long expected = 200;
        for (const Expected& entry : NOT_200) {
            if (matches(entry.pattern, key)) {
                patternsUsed.insert(entry.pattern);
                expected = entry.status;
            }
        }
        if (answer.status != expected) {
            ++failed;
            failures << "GET " << path << " answers " << answer.status << " " << shortBody(answer.body)
                     << " (found in " << foundIn[path] << ")\n";
        }
        std::vector<std::string> links;
        collectLinks(json::UnknownElement(e2e::parse(answer)), links);
        for (const std::string& link : links) {
            if (seen.insert(lowered(link)).second) {
                queue.push_back(link);
                foundIn[link] = path;
            }
        }
    }
    EXPECT_EQ(0u, failed) << failed << " of " << followed << " links do not answer as they should:\n"
                          << failures.str();
    // The walk reached the controllers of every family, their drives and
    // both names of this server.
    EXPECT_GT(followed, 300u);
    for (const Expected& entry : NOT_200) {
        EXPECT_EQ(1u, patternsUsed.count(entry.pattern)) << "no link matched " << entry.pattern;
    }
}

// A segment after an enclosure names nothing but its drives: anything else
// is no resource, not the drive list again.
TEST_F(LinkCrawl, OnlyTheDrivesFollowAnEnclosure)
{
    const std::string enclosure = "/servers/0/controllers/0/enclosures/252";
    ASSERT_EQ(200, full("GET", enclosure).status);
    EXPECT_EQ(200, full("GET", enclosure + "/physicalDevices").status);
    EXPECT_EQ(200, full("GET", enclosure + "/physicaldevices").status);
    for (const char* segment : {"/operations", "/controllers", "/garbage"}) {
        const HttpResponse answer = full("GET", enclosure + segment);
        EXPECT_EQ(405, answer.status) << segment << ": " << answer.body;
    }
}

// A foreign drive group's virtual drive answers under the name its list
// hands out ("f" + target id) with the document that list holds for it.
TEST_F(LinkCrawl, AForeignVirtualDriveAnswersItsOwnName)
{
    const std::string controller = "/servers/0/controllers/0";
    const HttpResponse list = full("GET", controller + "/drivegroups/f4/virtualDrives");
    ASSERT_EQ(200, list.status) << list.body;
    json::Object listed = e2e::parse(list);
    const json::Object& entry = listed["values"][0];
    const HttpResponse one = full("GET", controller + "/virtualDrives/f4");
    ASSERT_EQ(200, one.status) << one.body;
    json::Object answered = e2e::parse(one);
    const json::Object& value = answered["value"];
    EXPECT_TRUE(entry == value) << list.body << "\n" << one.body;
    // A native number with the letter names no foreign drive.
    const HttpResponse native = full("GET", controller + "/virtualDrives/f0");
    EXPECT_EQ(200, native.status);
    EXPECT_EQ(std::string::npos, native.body.find("\"value\"")) << native.body;
}

} // namespace
