// Every link the API hands out resolves. The walk starts from GET "/servers"
// and from every GET row of the route table, its path values taken from the
// paths the walk has reached (the lists' links: every controller, drive,
// drive group, ... of this hardware); every URI found in an answer (any
// string member that begins with the URI prefix, wherever it stands in the
// document) is followed with a GET under a full-access session, each
// distinct URI once, and has to answer 200 without an error status.
//
// The installation is the one a stand-alone install runs: the Repository,
// Pelorin (discovery), Monitor and Gateway libraries, over the default
// simulated hardware or (LinkCrawlEveryFamilyE2ETests) over a hardware file
// with a controller of every family and kind
// (fixtures/every-family-hardware.json). Discovery lists this server under
// its own identifier, so the walk goes down both "/servers/0/..." and
// "/servers/<own id>/...".
//
// A few links name a resource that answers GET with something else than 200
// on purpose, or whose GET acts or waits; they stand in the lists below with
// the reason. Nothing else may fail.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ENetworkSessions.h"
#include "e2e/support/E2ERoutes.h"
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
    // The server detail links the batch resource, which takes POST only and
    // names it in the 405's "Allow" header.
    {"^/servers/[^/]+/batch$", 405, "no GET route"},
};

// What a path made from a row may answer besides 200 without an error
// status, and why: a row's path is tried on every controller and with every
// value the lists gave, also where the element it names is absent or the
// family offers no such resource; no answer links these paths. A handed-out
// link has no such excuse.
struct RowAnswer {
    const char* pattern;
    long status;
    long code; // -1: no status object
    const char* why;
};
const RowAnswer ROW_ANSWERS[] = {
    {"^(/servers/[^/]+/controllers?|/controller)/[0-9]+/alarm$", 404, 69634, "a controller without an alarm"},
    {"^/servers/[^/]+/controllers/[0-9]+/energypack(/operations)?$", 400, 69634,
     "a controller without an energy pack"},
    {"^/servers/[^/]+/controllers/[0-9]+/energypack/operations/learn$", 404, 4,
     "a controller without an energy pack"},
    {"^/servers/[^/]+/controllers/[0-9]+/drivegroups/[^/]+/operations/"
     "(configuration|hide|migration|transport-ready)$",
     404, 69637, "a drive group of a controller of another line than the Brimlok one"},
    {"^/diagnostic/server$", 400, 69633,
     "the path names no server: the report is the server's REPORT operation"},
    {"^/loadseveritylist$", 400, -1,
     "reads the older form of the alert configuration, which the current has not"},
};

// GET rows whose path values no answer hands out, and why.
struct NoValues {
    const char* uriTemplate;
    const char* why;
};
const NoValues NO_VALUES[] = {
    {"/servers/{server_id}/eventMonitoring/{event_id}", "the long poll (see NOT_FOLLOWED)"},
    {"/managedservers/{managedservers_id}", "a stand-alone server manages no other"},
    {"/servers/{server_id}/clusters/{cluster_id}", "the server is in no cluster: its list names none"},
    {"/servers/{server_id}/controllers/{controller_id}/freespaces/{freespace_id}",
     "no drive group of the hardware has free space"},
    {"/servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/freespaces/{freespace_id}",
     "no drive group of the hardware has free space"},
    {"/servers/{server_id}/controllers/{controller_id}/lanes/{lane_id}",
     "no controller of the hardware has PCIe lanes"},
    {"/servers/{server_id}/controllers/{controller_id}/lanes/{lane_id}/operations/LANE-SPEED",
     "no controller of the hardware has PCIe lanes"},
};

// Path values that lists hold as members, not as links: the walk takes them
// as given here.
struct ListedValues {
    const char* name;
    std::vector<const char*> values;
    const char* where;
};
const ListedValues LISTED_VALUES[] = {
    {"action_name", {"email", "systemlog"}, "the names of the alert configuration's actions"},
    {"event_code", {"15", "91"}, "event codes of the controllers' event logs"},
    {"severity_code", {"1", "4"}, "severities of the alert configuration's rules"},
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

// A GET row as the paths it serves: its template as a pattern (path values
// in place of its "{...}" names) and the names of its values in order.
struct GetRow {
    std::string uriTemplate;
    std::regex pattern;
    std::vector<std::string> names;
};

GetRow getRowOf(const std::string& uriTemplate)
{
    GetRow row;
    row.uriTemplate = uriTemplate;
    std::string pattern = "^";
    std::size_t at = 0;
    while (at < uriTemplate.size()) {
        const std::size_t open = uriTemplate.find('{', at);
        const std::string literal =
            uriTemplate.substr(at, open == std::string::npos ? std::string::npos : open - at);
        for (char c : literal) {
            if (std::string(".^$|()[]*+?\\").find(c) != std::string::npos) {
                pattern += '\\';
            }
            pattern += c;
        }
        if (open == std::string::npos) {
            break;
        }
        const std::size_t close = uriTemplate.find('}', open);
        row.names.push_back(uriTemplate.substr(open + 1, close - open - 1));
        pattern += "([^/]+)";
        at = close + 1;
    }
    row.pattern = std::regex(pattern + "$", std::regex::icase);
    return row;
}

// The path values the walk has seen in the links it was handed, by name; a
// value below a controller (a drive, a drive group, ...) is kept for that
// controller only.
class PathValues {
public:
    void harvest(const std::vector<GetRow>& rows, const std::string& path)
    {
        for (const GetRow& row : rows) {
            std::smatch found;
            if (!std::regex_match(path, found, row.pattern)) {
                continue;
            }
            const std::string controller = valueOf(row, found, "controller_id");
            for (std::size_t i = 0; i < row.names.size(); ++i) {
                m_values[scopeOf(row, row.names[i], controller) + row.names[i]].insert(found[i + 1].str());
            }
        }
    }

    // A value of `name` that no link carries (LISTED_VALUES).
    void add(const std::string& name, const std::string& value) { m_values["|" + name].insert(value); }

    // Every path of `row` from the values seen: every server and controller,
    // and up to a few values of each other name (for each controller).
    std::vector<std::string> pathsOf(const GetRow& row, std::string& missing) const
    {
        std::vector<std::string> paths;
        const bool byController =
            std::find(row.names.begin(), row.names.end(), "controller_id") != row.names.end();
        const std::set<std::string> controllers =
            byController ? valuesOf("|controller_id") : std::set<std::string>{""};
        for (const std::string& controller : controllers) {
            std::vector<std::vector<std::string>> choices;
            for (const std::string& name : row.names) {
                const std::string key =
                    name == "controller_id" ? std::string() : scopeOf(row, name, controller) + name;
                std::set<std::string> values =
                    name == "controller_id" ? std::set<std::string>{controller} : valuesOf(key);
                if (values.empty()) {
                    missing = name;
                    choices.clear();
                    break;
                }
                std::vector<std::string> some(values.begin(), values.end());
                if (name != "server_id" && some.size() > FEW) {
                    some.resize(FEW);
                }
                choices.push_back(some);
            }
            if (choices.empty() && !row.names.empty()) {
                continue;
            }
            fill(row, choices, 0, {}, paths);
        }
        return paths;
    }

private:
    static constexpr std::size_t FEW = 3;

    static std::string valueOf(const GetRow& row, const std::smatch& found, const std::string& name)
    {
        const auto at = std::find(row.names.begin(), row.names.end(), name);
        return at == row.names.end() ? std::string() : found[at - row.names.begin() + 1].str();
    }

    // Values of the names below a controller are kept by controller.
    static std::string scopeOf(const GetRow& row, const std::string& name, const std::string& controller)
    {
        const bool below = name != "server_id" && name != "controller_id" &&
                           std::find(row.names.begin(), row.names.end(), "controller_id") != row.names.end();
        return below ? controller + "|" : std::string("|");
    }

    std::set<std::string> valuesOf(const std::string& key) const
    {
        const auto at = m_values.find(key);
        return at == m_values.end() ? std::set<std::string>() : at->second;
    }

    static void fill(const GetRow& row, const std::vector<std::vector<std::string>>& choices,
                     std::size_t index, std::vector<std::string> chosen, std::vector<std::string>& paths)
    {
        if (index == choices.size()) {
            std::string path = row.uriTemplate;
            for (const std::string& value : chosen) {
                const std::size_t open = path.find('{');
                path.replace(open, path.find('}', open) - open + 1, value);
            }
            paths.push_back(path);
            return;
        }
        for (const std::string& value : choices[index]) {
            chosen.push_back(value);
            fill(row, choices, index + 1, chosen, paths);
            chosen.pop_back();
        }
    }

    std::map<std::string, std::set<std::string>> m_values;
};

// Rows reached from outside only by a request made in the server.
bool inProcess(const e2e::Route& route)
{
    return route.access.compare(0, 9, "InProcess") == 0;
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
#ifdef ORVIK_CRAWL_EVERY_FAMILY
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/every-family-hardware.json";
#endif
        startServer(options);
        for (const e2e::Route& route :
             e2e::registeredRoutes(ORVIK_E2E_LIST_ROUTES, s_server->home() + "/plugins")) {
            if (route.verb == "GET" && !inProcess(route)) {
                s_getRows.push_back(getRowOf(route.uriTemplate));
            }
        }
    }

    static inline std::vector<GetRow> s_getRows;
};

TEST_F(LinkCrawl, EveryLinkAnswered)
{
    ASSERT_GT(s_getRows.size(), 100u);
    std::deque<std::string> queue = {"/servers"};
    std::set<std::string> seen = {"/servers"};
    // Where each link was first found, for the failure messages.
    std::map<std::string, std::string> foundIn;
    std::set<std::string> patternsUsed;
    PathValues values;
    for (const ListedValues& listed : LISTED_VALUES) {
        for (const char* value : listed.values) {
            values.add(listed.name, value);
        }
    }
    std::set<std::string> rowsReached;
    std::size_t followed = 0;
    std::ostringstream failures;
    std::size_t failed = 0;
    // Rounds: the links from "/servers" down, then the rows' paths from the
    // values those links gave, and so on while a round finds new values.
    for (int round = 0; round < 4; ++round) {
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
            const std::string code = e2e::statusCode(answer);
            bool excused = false;
            if (foundIn.count(path) == 0) {
                for (const RowAnswer& entry : ROW_ANSWERS) {
                    if (matches(entry.pattern, key) && answer.status == entry.status &&
                        code == (entry.code < 0 ? std::string() : std::to_string(entry.code))) {
                        patternsUsed.insert(entry.pattern);
                        excused = true;
                    }
                }
            }
            if (!excused &&
                (answer.status != expected || (expected == 200 && !code.empty() && code != "0"))) {
                ++failed;
                failures << "GET " << path << " answers " << answer.status << " " << shortBody(answer.body)
                         << " (" << (foundIn.count(path) ? "found in " + foundIn[path] : "a row's path")
                         << ")\n";
            }
            std::vector<std::string> links;
            collectLinks(json::UnknownElement(e2e::parse(answer)), links);
            for (const std::string& link : links) {
                values.harvest(s_getRows, link);
                if (seen.insert(lowered(link)).second) {
                    queue.push_back(link);
                    foundIn[link] = path;
                }
            }
        }
        for (const GetRow& row : s_getRows) {
            std::string missing;
            const std::vector<std::string> paths = values.pathsOf(row, missing);
            if (!paths.empty()) {
                rowsReached.insert(row.uriTemplate);
            }
            for (const std::string& path : paths) {
                if (seen.insert(lowered(path)).second) {
                    queue.push_back(path);
                }
            }
        }
        if (queue.empty()) {
            break;
        }
    }
    EXPECT_EQ(0u, failed) << failed << " of " << followed << " links do not answer as they should:\n"
                          << failures.str();
    // The walk reached every GET row but those whose values no answer hands out.
    std::ostringstream unreached;
    for (const GetRow& row : s_getRows) {
        bool excused = false;
        for (const NoValues& entry : NO_VALUES) {
            excused = excused || row.uriTemplate == entry.uriTemplate;
        }
        if (rowsReached.count(row.uriTemplate) == 0 && !excused) {
            std::string missing;
            values.pathsOf(row, missing);
            unreached << "GET " << row.uriTemplate << ": no link gives {" << missing << "}\n";
        }
    }
    EXPECT_EQ("", unreached.str());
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
    // Found after import under its plain number, the foreign drive is named
    // and linked as its own resource.
    const HttpResponse plain = full("GET", controller + "/virtualDrives/4");
    ASSERT_EQ(200, plain.status) << plain.body;
    json::Object plainAnswer = e2e::parse(plain);
    const std::string own = std::string(e2e::E2EServer::URI_PREFIX) + controller + "/virtualDrives/f4";
    EXPECT_EQ(own, e2e::textOf(plainAnswer["value"]["self"]["uri"])) << plain.body;
    EXPECT_EQ(own + "/physicalDevices", e2e::textOf(plainAnswer["value"]["uris"]["physicalDevices"]))
        << plain.body;
}

} // namespace
