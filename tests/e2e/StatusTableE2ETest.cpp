// docs/API.md's table "Status codes an operator meets" is the server's: each
// pair of HTTP status and code that a row lists is answered by a request
// below, and every request below answers a pair that the table lists. The
// rows are read from the guide itself. The real program behind nginx over the
// simulator, with a full-access and a read-only session; the steps run in
// order, as some need what an earlier one made (a virtual drive on drives 20
// and 21, then one more on the same drives).
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;

// "<HTTP status>/<code>": the code of the answer's first status, "none" for
// an answer without one, "controller" for a code of the controller's own.
using Pair = std::string;

// Expects a row that opens with a bar: the scan starts at index 1, just past it, and each later
// bar closes one cell. Text after the last bar is dropped. So "| 400 | 1, 2 | why |" gives "400",
// "1, 2" and "why", and a row with no second bar gives no cells.
std::vector<std::string> cellsOf(const std::string& row)
{
    std::vector<std::string> cells;
    std::size_t from = 1;
    for (std::size_t bar = row.find('|', from); bar != std::string::npos; bar = row.find('|', from)) {
        std::string cell = row.substr(from, bar - from);
        // A cell of blanks only is emptied here, as the search finds nothing and the erase runs to
        // the end; the next line then finds nothing either, and npos + 1 wraps to 0, which is
        // harmless on an empty string.
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        cells.push_back(cell);
        from = bar + 1;
    }
    return cells;
}

// Splits at commas and drops the spaces before each item, not those after it; cellsOf has already
// trimmed the end of the cell. "1, 2" gives "1" and "2", and an empty cell gives no items, so its
// row adds no pairs.
std::vector<std::string> listOf(const std::string& cell)
{
    std::vector<std::string> items;
    std::istringstream in(cell);
    std::string item;
    while (std::getline(in, item, ',')) {
        item.erase(0, item.find_first_not_of(' '));
        items.push_back(item);
    }
    return items;
}

// The pairs the guide's table lists.
std::set<Pair> tablePairs()
{
    // A guide that cannot be opened gives no lines, so the set stays empty and the check at the
    // end of the function reports it.
    std::ifstream guide(ORVIK_E2E_API_GUIDE);
    std::string line;
    bool inTable = false;
    std::set<Pair> pairs;
    while (std::getline(guide, line)) {
        // The table is found by the exact start of its heading row, spaces included; lines before
        // it are skipped, whatever other tables they hold.
        if (line.rfind("| HTTP | Codes |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) {
            continue;
        }
        // The first line that does not start with a bar ends the table, so tables further down the
        // guide are not read as status rows.
        if (line.rfind("|", 0) != 0) {
            break;
        }
        const std::vector<std::string> cells = cellsOf(line);
        if (cells.size() < 2) {
            ADD_FAILURE() << "a row without its codes: " << line;
            continue;
        }
        // A row stands for every combination of its two lists: "400, 404" beside "1, 2" would give
        // 400/1, 400/2, 404/1 and 404/2.
        for (const std::string& http : listOf(cells[0])) {
            for (std::string code : listOf(cells[1])) {
                // Only the start is compared, so a remark after "none" in the same item does not
                // make it another code.
                if (code.rfind("none", 0) == 0) {
                    code = "none";
                } else if (code == "controller codes") {
                    code = "controller";
                }
                pairs.insert(http + "/" + code);
            }
        }
    }
    EXPECT_FALSE(pairs.empty()) << "docs/API.md has no status table";
    return pairs;
}

// The pairs no request of this test can bring about, each for its reason.
const std::map<Pair, std::string>& answeredElsewhere()
{
    // An entry here excuses a listed pair from needing a request below. It has to remain a row of
    // the table, which the last loop of the test checks.
    static const std::map<Pair, std::string> pairs = {
        {"503/1", "a busy server takes load beside the request (EventPollBoundsE2ETests, AuthE2ETests)"},
    };
    return pairs;
}

// Ends in a slash, so that a drive's number can be appended directly.
const std::string DRIVES = "/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/";

// A new RAID 1 virtual drive of 1 GB on drives 20 and 21 of controller 0.
std::string creation(const std::string& name)
{
    // The name goes into the JSON text as it is, so it must hold nothing that needs escaping.
    return R"({"parameters": [{"driveGroup": {"raidLevel": "1", "physicalDevices": [")" + DRIVES +
           R"(20", ")" + DRIVES + R"(21"], "spanDrives": [2]}, "virtualDrives": [{"name": ")" + name +
           R"(", "size": {"storage": {"value": 1, "unit": "GB"}}}]}]})";
}

class StatusTableE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        // Three sessions at most: the two of the fixture and one more, the
        // last place kept for a full-access account.
        e2e::ServerOptions options = sessionOptions({{"max_user_count", "3"}});
        // The event history's paging.
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        // The step for 500/1 overwrites this file under the server's home and puts its content
        // back.
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        startServer(options);
    }

    // Sends just the headers it is given. Steps that need no session, a cookie of their own or an
    // unusual header use this instead of full or readOnly.
    static HttpResponse send(const std::string& method, const std::string& path, const std::string& body = "",
                             const std::vector<std::string>& headers = {})
    {
        return s_server->request(method, path, body, headers);
    }
    // The password is a parameter apart from the account, so that a step can send a wrong one for
    // a user that exists.
    static std::string loginBody(const authtest::LocalAccount& account, const std::string& password)
    {
        return R"({"username": ")" + account.name() + R"(", "password": ")" + password +
               R"(", "authentication": {"type": "HOST"}})";
    }
};

// The pair an answer is: its HTTP status and the code of its first status.
Pair pairOf(const HttpResponse& answer, bool controllerCode)
{
    // Stays "none" when the body parses but has no "status" member.
    std::string code = "none";
    json::Object body;
    std::istringstream in(answer.body);
    try {
        json::Reader::Read(body, in);
        if (body.Find("status") != body.end()) {
            // With controllerCode the number itself is left out, so that one table entry covers
            // whichever code the controller gives; the caller compares the number separately.
            // Otherwise the cast to an integer makes 5002 print without decimals.
            code = controllerCode
                       ? "controller"
                       : std::to_string(static_cast<long long>(e2e::numberOf(body["status"][0]["code"])));
        }
    } catch (const std::exception&) {
        // Reached by any standard exception of the block, including one raised by a "status" of an
        // unexpected shape. No step expects this text, so such an answer fails its comparison.
        code = "no JSON";
    }
    return std::to_string(answer.status) + "/" + code;
}

// Works in three stages: the steps against the shared server, one request to a second server, then
// the comparison of the answered pairs with the guide's in both directions. A new row in the guide
// needs a step here or an entry in answeredElsewhere, and a new step needs its row.
TEST_F(StatusTableE2E, EveryRowIsAnsweredByTheServer)
{
    const std::string c = "/servers/0/controllers/0";
    struct Step {
        Pair pair;
        const char* what;
        // Held as a function so that nothing is sent while the list is built; each request goes
        // out in its turn and meets the state the earlier steps left.
        std::function<HttpResponse()> request;
        // The code is the controller's own: the one named here.
        long long controllerCode = -1;
    };
    std::string endedCookie;
    const std::vector<Step> steps = {
        {"200/0", "a controller", [&] { return full("GET", c); }},
        {"201/0", "a new virtual drive on drives 20 and 21",
         [&] { return full("POST", c + "/virtualdrives", creation("table")); }},
        {"500/controller", "a new virtual drive on the drives now in use",
         [&] { return full("POST", c + "/virtualdrives", creation("again")); }, 69636},
        {"400/5002", "a PUT of the controller naming no member it takes",
         [&] { return full("PUT", c, R"({"nope": 1})"); }},
        {"400/2", "a creation without parameters",
         [&] { return full("POST", c + "/virtualdrives", R"({"parameters": []})"); }},
        {"400/69634", "a drive group that is not there", [&] { return full("GET", c + "/driveGroups/99"); }},
        {"400/69636", "an action the descriptor lists but does not allow now",
         [&] { return full("POST", c + "/operations/PINNED-CACHE", R"({"action": "DISCARD"})"); }},
        {"400/69637", "a SPARE removal without its spareType",
         [&] { return full("POST", c + "/physicalDevices/22/operations/SPARE", R"({"action": "REMOVE"})"); }},
        {"400/69639", "an action the configuration does not know",
         [&] { return full("POST", c + "/operations/CONFIGURATION", R"({"action": "NOPE"})"); }},
        {"400/5065", "a virtual-drive DELETE with another action",
         [&] { return full("POST", c + "/virtualdrives/1/operations/DELETE", R"({"action": "STOP"})"); }},
        {"401/none", "no session cookie", [&] { return send("GET", c); }},
        {"401/7", "a wrong password",
         [&] { return send("POST", "/servers/0/login", loginBody(*s_reader, "not-the-password")); }},
        {"401/65537", "a user name holding a control character",
         [&] {
             // In a raw string the escape reaches the server as six characters, and it is the JSON
             // parser that turns it into the control character.
             return send("POST", "/servers/0/login",
                         R"({"username": "a\u0001b", "password": "p", "authentication": {"type": "HOST"}})");
         }},
        {"401/2", "a read-only login when only the place kept for full access is left",
         [&] { return send("POST", "/servers/0/login", loginBody(*s_reader, s_reader->password())); }},
        {"403/5062", "a change by the read-only session",
         [&] { return readOnly("PUT", c, R"({"nope": 1})"); }},
        {"403/2", "a change from another site",
         [&] {
             // The same body from the same session without the foreign Origin is answered 400/5002
             // above, so 403 here shows that the origin is judged before the members.
             return send("PUT", c, R"({"nope": 1})", {s_adminCookie, "Origin: http://evil.example"});
         }},
        {"404/69633", "a controller that is not there",
         [&] { return full("GET", "/servers/0/controllers/9"); }},
        {"404/69634", "a virtual drive that is not there",
         [&] { return full("PUT", c + "/virtualdrives/99", R"({"name": "x"})"); }},
        {"404/12", "a controller the array scan does not find",
         [&] { return full("GET", "/servers/0/controller/99/arrayhelper"); }},
        {"404/5003", "a paging value that is no number",
         [&] { return full("GET", c + "/eventhistory?offset=x&limit=1"); }},
        {"405/none", "a DELETE of a drive group", [&] { return full("DELETE", c + "/driveGroups/0"); }},
        {"405/none", "a family path without its server",
         [&] {
             return full("POST", "/bk/controllers/0/operations/fw-flash",
                         R"({"action": "START", "parameters": {"id": "0000009999"}})");
         }},
        {"408/1", "a drive group on a drive the controller does not have",
         [&] {
             return full(
                 "POST", c + "/drivegroups",
                 R"({"parameters": [{"newDrivedriveGroup": {"raidLevel": "0", "physicalDevices": [")" +
                     DRIVES +
                     R"(99"], "spanDrives": [{}]}, "newVirtualDrives": [{"name": "g", )"
                     R"("size": {"storage": {"value": 1, "unit": "GB"}}}]}]})");
         }},
        {"410/none", "the cookie of a session that has ended",
         [&] {
             // Has to be the full-access account: two of the three places are taken, and the last
             // one is refused to a read-only login, as the 401/2 step shows.
             const HttpResponse login =
                 send("POST", "/servers/0/login", loginBody(*s_admin, s_admin->password()));
             const std::string cookie = "Cookie: " + login.cookie();
             send("DELETE", "/servers/0/login", "", {cookie});
             // The cookie once named a real session, hence 410 and not the 401 of a request
             // without any cookie.
             return send("GET", c, "", {cookie});
         }},
        {"413/2", "a body past what the server takes",
         [&] {
             // Well-formed JSON of 70012 bytes, so that its length is what gets refused and not
             // its syntax.
             return full("POST", c + "/virtualdrives", R"({"data": ")" + std::string(70000, 'a') + R"("})");
         }},
        {"415/2", "a body that is no JSON",
         [&] {
             // The body itself would parse; the declared content type is what makes it no JSON to
             // the server.
             return send("POST", c + "/virtualdrives", "{}", {s_adminCookie, "Content-Type: text/plain"});
         }},
        {"404/69634", "a flash of an image no upload stored",
         [&] {
             return full("POST", c + "/operations/fw-flash",
                         R"({"action": "START", "parameters": {"id": "0000009999"}})");
         }},
        {"404/69637", "an operation of the Brimlok line on a drive group of another family",
         [&] { return full("GET", "/servers/0/controllers/2/drivegroups/0/operations/CONFIGURATION"); }},
        {"500/1", "the alert configuration while its file is no JSON",
         [&] {
             const std::string file = s_server->home() + "/conf/monitor/config-current.json";
             const std::string kept = e2e::readFile(file);
             // The stream is a temporary, closed at the end of this statement, so the broken text
             // is in the file before the request goes out. The old content has to be read before
             // this line truncates it.
             std::ofstream(file, std::ios::trunc) << "{";
             const HttpResponse answer = full("GET", "/servers/0/alertConfiguration");
             std::ofstream(file, std::ios::trunc) << kept;
             return answer;
         }},
    };

    std::set<Pair> answered;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const HttpResponse answer = step.request();
        const bool controllerCode = step.controllerCode >= 0;
        // A mismatch does not stop the loop, so the later steps still run and report their own
        // results.
        EXPECT_EQ(step.pair, pairOf(answer, controllerCode)) << answer.body;
        if (controllerCode) {
            // Skips the three digits of the HTTP status and the slash: "500/69636" becomes
            // "69636".
            EXPECT_EQ(std::to_string(step.controllerCode), pairOf(answer, false).substr(4)) << answer.body;
        }
        // No answer names a source file of the server.
        EXPECT_EQ(std::string::npos, answer.body.find("File : ")) << answer.body;
        // No answer sends a header without a value.
        for (const std::string& header : answer.headers) {
            const std::size_t colon = header.find(':');
            // The list also holds the status line, which is no header and is passed over, as is a
            // line without a colon.
            if (header.rfind("HTTP/", 0) != 0 && colon != std::string::npos) {
                EXPECT_NE(std::string::npos, header.find_first_not_of(' ', colon + 1))
                    << "an empty header: " << header;
            }
        }
        // Records the expected pair, not the received one, so a step that failed above is not
        // reported a second time as a row without a request.
        answered.insert(step.pair);
    }

    // 5057: a server without the controller library.
    {
        e2e::ServerOptions options;
        // The request below carries no session; with this setting it gets as far as the missing
        // library instead of ending in a 401.
        options.settings["bypassAuthentication"] = "1";
        e2e::E2EServer bare(options);
        bare.start();
        const HttpResponse answer = bare.get("/servers/0/controllers");
        EXPECT_EQ("500/5057", pairOf(answer, false)) << answer.body;
        answered.insert("500/5057");
    }

    const std::set<Pair> listed = tablePairs();
    for (const Pair& pair : listed) {
        const bool elsewhere = answeredElsewhere().count(pair) != 0;
        EXPECT_TRUE(answered.count(pair) != 0 || elsewhere)
            << "the table lists " << pair << ", no request answers it";
    }
    // The opposite direction: a pair the steps expect but the guide leaves out fails here.
    for (const Pair& pair : answered) {
        EXPECT_EQ(1u, listed.count(pair)) << "the server answers " << pair << ", the table does not list it";
    }
    // Keeps the exceptions current: once the guide drops a pair, its entry has to go too.
    for (const auto& pair : answeredElsewhere()) {
        EXPECT_EQ(1u, listed.count(pair.first)) << pair.first << " is no row of the table any more";
    }
}

} // namespace
