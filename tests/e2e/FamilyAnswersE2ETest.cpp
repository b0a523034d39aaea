// docs/API.md's lines "What each family adds" are the server's: every answer
// a family's line gives as "<HTTP> with code <code>" (or an HTTP status
// alone: "404 for ...", "401 with an empty body") is answered by a request
// below for that family, or by the named test that makes it; every request
// below answers a pair its family's line gives, and each text it quotes from
// the line is in the answer. The lines are read from the guide itself. The
// real program behind nginx over the simulator, with a full-access and a
// read-only session; the steps run in order.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "json/Elements.h"
#include "json/Find.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;

// A family's line, its whitespace folded to single blanks, by the family's name.
std::map<std::string, std::string> familyLines()
{
    // The guide's path is fixed at build time. A guide that cannot be opened makes getline fail at
    // once, so the map stays empty and the check at the end reports it.
    std::ifstream guide(ORVIK_E2E_API_GUIDE);
    std::map<std::string, std::string> lines;
    std::string line;
    bool inList = false;
    std::string family;
    while (std::getline(guide, line)) {
        // The heading must be the whole line, character for character; everything before it is
        // skipped, so bold bullets elsewhere in the guide are not taken for families.
        if (line == "What each family adds:") {
            inList = true;
            continue;
        }
        if (!inList) {
            continue;
        }
        // Blank lines between the heading and the first family are passed over; once a family has
        // been read, a blank line ends the list. Two families with a blank line between them would
        // therefore lose the second.
        if (line.empty()) {
            if (!lines.empty()) {
                break;
            }
            continue;
        }
        // A bullet such as "- **Logins:** 401 with" has its name from position 4 up to ":**" at
        // 10, so the name is "Logins" and the text starts at 13, past the three closing
        // characters.
        if (line.rfind("- **", 0) == 0) {
            const std::size_t end = line.find(":**");
            if (end == std::string::npos) {
                ADD_FAILURE() << "a family line without its name: " << line;
                continue;
            }
            family = line.substr(4, end - 4);
            line = line.substr(end + 3);
        } else if (line.rfind("  ", 0) != 0 || family.empty()) {
            // A line that is neither a bullet nor indented by two blanks ends the list, as does an
            // indented line before any family has been named.
            break;
        }
        // Lines that continue a bullet come back to the same entry, so a family's text grows over
        // all its lines.
        std::string& text = lines[family];
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            // Folding matters to the patterns and quotes applied later: "400 with" at the end of
            // one line and "code 32" on the next must read "400 with code 32" to be found.
            text += (text.empty() ? "" : " ") + word;
        }
    }
    EXPECT_FALSE(lines.empty()) << "docs/API.md has no list of what each family adds";
    return lines;
}

// The pairs a line gives: "<HTTP>/<code>", "<HTTP>/none" for an answer with
// an empty body, "<HTTP>/any" for an HTTP status given without its code.
std::set<std::string> pairsOf(const std::string& line)
{
    std::set<std::string> pairs;
    // "400 with code 5002" becomes "400/5002". The word boundary keeps the last three digits of a
    // longer number from passing as a status, and the first digit limits statuses to 200 to 599.
    const std::regex withCode("\\b([2-5][0-9][0-9]) with code ([0-9]+)");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), withCode); it != std::sregex_iterator();
         ++it) {
        pairs.insert((*it)[1].str() + "/" + (*it)[2].str());
    }
    const std::regex empty("\\b([2-5][0-9][0-9]) with an empty body");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), empty); it != std::sregex_iterator();
         ++it) {
        pairs.insert((*it)[1].str() + "/none");
    }
    // Not "code 401 when": a code is no HTTP status.
    const std::regex alone("(?:^|(\\S+) )([2-5][0-9][0-9]) (for|when) ");
    // The word before the number is captured so that "code 401 when" can be told from "or 401
    // when". At the start of the text there is no such word and the capture is empty, which counts
    // as a status. The number must follow a blank or open the text, so "(404 for" gives no pair
    // here.
    for (auto it = std::sregex_iterator(line.begin(), line.end(), alone); it != std::sregex_iterator();
         ++it) {
        if ((*it)[1].str() != "code") {
            pairs.insert((*it)[2].str() + "/any");
        }
    }
    return pairs;
}

// The codes a line gives without the HTTP status they come with: each
// "code <n>" follows "<HTTP> with" or names a second status ("element with").
std::vector<std::string> codesWithoutStatus(const std::string& line)
{
    std::vector<std::string> codes;
    // Takes the two words before "code": "400 with code 32" gives "400" and "with" and passes,
    // while "400 or code 32" gives "400" and "or" and is listed whole, ready for the failure
    // message.
    const std::regex code("(\\S+) (\\S+) code ([0-9]+)");
    const std::regex http("[2-5][0-9][0-9]");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), code); it != std::sregex_iterator(); ++it) {
        // The status must match as a whole word. In "(400 with code 2" the bracket belongs to the
        // word, so the code is listed as having no status, although pairsOf still reads a pair
        // from it.
        const bool withStatus = (*it)[2].str() == "with" &&
                                (std::regex_match((*it)[1].str(), http) || (*it)[1].str() == "element");
        if (!withStatus) {
            codes.push_back((*it).str());
        }
    }
    return codes;
}

// The answer's HTTP status and the code of its first status, "none" without one.
std::string pairOf(const HttpResponse& answer)
{
    const std::string code = e2e::statusCode(answer);
    // "none" is the spelling pairsOf uses for an empty body, so the two sides can be compared as
    // plain text, for example "401/none".
    return std::to_string(answer.status) + "/" + (code.empty() ? "none" : code);
}

// The descriptions of the answer's status list, one a line.
std::string descriptionsOf(const HttpResponse& answer)
{
    std::string text;
    json::Object body = e2e::parse(answer);
    const json::Array* statuses = json::find<json::Array>(body, "status");
    // A body without a status array gives a null pointer and so an empty text, in which no quote
    // can be found.
    for (std::size_t i = 0; statuses != nullptr && i < statuses->Size(); ++i) {
        if (const json::String* description = json::find<json::String>((*statuses)[i], "description")) {
            // The line break keeps a quote from matching across the end of one description and the
            // start of the next.
            text += description->Value() + "\n";
        }
    }
    return text;
}

// The pairs that need more than a request (a second server of another
// kind, a flash or login held open, a mail server), each with the test that
// makes the server answer it.
const std::map<std::string, std::string>& answeredElsewhere()
{
    // A key is the family's name, a blank and the pair, the same form the test builds for its own
    // answers. The values are for the reader: the test looks only at the keys, and does not check
    // that the named test exists or passes.
    static const std::map<std::string, std::string> pairs = {
        {"Logins 200/1", "AuthTests: the login document of a managed server that offers no kind of login"},
        {"Logins 503/any", "AuthE2ETests: a logon check that does not answer in time"},
        {"Controllers 500/69638", "FirmwareE2ETests: a second flash while the first holds the controller"},
        {"Drives 400/5054", "DriveOperationsE2ETests: the drive the host boots from"},
        {"Events and alerts 200/9100",
         "AlertTestEmailE2ETests: a test mail to a mail server that refuses it"},
        {"Managed servers 404/any", "GatewayRoutingE2ETests: a managed server discovery does not list"},
        {"Managed servers 410/401", "GatewayRoutingE2ETests: no usable stored login for the managed server"},
        {"Managed servers 500/5069", "GatewayRoutingE2ETests: a managed server's answer past the bounds"},
    };
    return pairs;
}

const std::string DRIVES = "/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/";

// One server serves the whole suite, so what a step changes on it is still there for the steps
// after it.
class FamilyAnswersE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the accounts the sessions cannot be set up, so the server is not started either.
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
        // This places the alert configuration in the server's home, where a later step overwrites
        // it and puts it back.
        options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        startServer(options);
    }
};

// A creation of one new drive group of `level` on the drives `drives` of
// controller 0, one span, with one virtual drive of `gigabytes`.
std::string newGroup(const std::string& level, const std::vector<int>& drives, int gigabytes)
{
    std::string list;
    for (int drive : drives) {
        // The first drive opens the list with a quote, later ones with a comma and a quote, so
        // drives 20 and 21 become two quoted URIs with one separator between them.
        list += (list.empty() ? "\"" : ", \"") + DRIVES + std::to_string(drive) + "\"";
    }
    // All the drives go into the single span, so spanDrives holds their count: for drives 20 and
    // 21 it is [2]. The level is sent as a text, the size as a number of GB.
    return R"({"parameters": [{"driveGroup": {"raidLevel": ")" + level + R"(", "physicalDevices": [)" + list +
           R"(], "spanDrives": [)" + std::to_string(drives.size()) +
           R"(]}, "virtualDrives": [{"name": "f", "size": {"storage": {"value": )" +
           std::to_string(gigabytes) + R"(, "unit": "GB"}}}]}]})";
}

// The older creation (POST /controller/{c}/virtualdrives) of a virtual drive
// of `gigabytes` on the free space `uri`.
std::string onFreeSpace(const std::string& uri, int gigabytes)
{
    // The free space stands in the second element of "parameters"; the first holds only an
    // unrelated member, so the request also covers a free space that is not in the first place.
    return R"({"parameters": [{"other": 1}, {"freeSpace": ")" + uri +
           R"(", "virtualDrives": [{"name": "huge", "size": {"storage": {"value": )" +
           std::to_string(gigabytes) + R"(, "unit": "GB"}}, "stripeSize": {"value": 64, "unit": "KB"}}]}]})";
}

TEST_F(FamilyAnswersE2E, EveryFamilyLineIsAnsweredByTheServer)
{
    // Request paths leave out E2EServer::URI_PREFIX, while URIs inside bodies carry it. A URI
    // taken from an answer has the prefix cut off before it is requested.
    const std::string c = "/servers/0/controllers/0";
    // A step holds its request as a function, so building the table sends nothing; each request
    // goes out when the loop reaches its step and sees what earlier steps left behind. The lambdas
    // refer to local strings of the test, which outlive the loop.
    struct Step {
        const char* family;
        std::string pair;
        const char* what;
        std::function<HttpResponse()> request;
        // Texts of the family's line that the answer's descriptions hold.
        std::vector<std::string> quotes = {};
    };
    const std::string flash = c + "/operations/fw-flash";
    // The order counts for drives 20 and 21: the too large creation and the RAID 5 one need them
    // free, the next step puts a group on them, and the step on the older path then reads that
    // group's free space. New steps that use these drives must respect this.
    const std::vector<Step> steps = {
        {"Logins",
         "401/1",
         "a login of the user whose live session the cookie names",
         [&] {
             // Sent directly with the reader's cookie. Name and password are the reader's own, so
             // the 401 comes from the session still being live and not from wrong credentials; the
             // step needs that session open.
             return s_server->request("POST", "/servers/0/login",
                                      R"({"username": ")" + s_reader->name() + R"(", "password": ")" +
                                          s_reader->password() + R"(", "authentication": {"type": "HOST"}})",
                                      {s_readerCookie});
         },
         {"An user is already Logged in with Different Credentials"}},
        {"Controllers", "400/5002", "a PUT that names no member the controller takes",
         [&] { return full("PUT", c, R"({"nope": 1})"); }},
        {"Controllers",
         "400/86017",
         "a controller while no controller library is loaded",
         [&] {
             // A separate server is used because the shared one needs its controller libraries for
             // the other steps. It is local to this lambda, and the answer is returned by value.
             e2e::ServerOptions options = e2e::simulatorHome();
             for (const char* edition :
                  {"bin/drovex.so", "bin/drovexzq.so", "bin/drovexgx-3.so", "bin/drovexgx-2.so"}) {
                 // Erasing a name that is not in the map does nothing and gives no error, so these
                 // names must stay equal to the keys simulatorHome uses, or a library would still
                 // be loaded.
                 options.files.erase(edition);
             }
             e2e::E2EServer bare(options);
             bare.start();
             return bare.get("/servers/0/controllers/0");
         },
         {"Operation failed because of a resource reservation error"}},
        {"Drives", "400/69636", "a REBUILD of a drive whose state does not allow it",
         [&] {
             return full("POST", c + "/physicalDevices/21/operations/REBUILD", R"({"action": "START"})");
         }},
        {"Drive groups and virtual drives", "400/69636", "a consistency check RESUME while none is paused",
         [&] {
             return full("POST", c + "/virtualdrives/0/operations/CONSISTENCY-CHECK",
                         R"({"action": "RESUME"})");
         }},
        {"Drive groups and virtual drives", "200/69637",
         "a PROTECTION DISABLE the group's drives do not support",
         [&] {
             // The HTTP status is 200 although the operation is not supported; only the code in
             // the body tells. This is why steps compare the two together.
             return full("POST", c + "/drivegroups/0/operations/PROTECTION", R"({"action": "DISABLE"})");
         }},
        {"Drive groups and virtual drives", "400/1", "a simple creation larger than its drives hold",
         [&] {
             // A disk group of two drives or more and the RAID 1 of the configuration service.
             json::Object service = e2e::parse(full("GET", c + "/configurationservice"));
             // properties and the lists below are references into service, which must stay alive
             // until the ids have been read.
             json::Object& properties = service["value"]["properties"];
             // If no disk group fits, -1 is sent as the id, and the step's pair check then has to
             // show the difference.
             long long group = -1;
             const json::Array& groups = properties["diskGroups"];
             for (const json::UnknownElement& each : groups) {
                 const json::Array& drives = each["physicalDevices"];
                 // The first group with two drives or more is kept, because the request below asks
                 // for two drives per drive group.
                 if (group < 0 && drives.Size() >= 2) {
                     group = static_cast<long long>(e2e::numberOf(each["groupId"]));
                 }
             }
             long long raid = -1;
             const json::Array& levels = properties["raidLevels"];
             for (const json::UnknownElement& level : levels) {
                 // The level is compared as the text "1", but the request needs the raidId that
                 // belongs to it, which is read from the server instead of being assumed.
                 if (e2e::textOf(level["raidLevel"]) == "1") {
                     raid = static_cast<long long>(e2e::numberOf(level["raidId"]));
                 }
             }
             return full(
                 "POST", c + "/virtualdrives",
                 R"({"type": "SIMPLE", "parameters": [{"groupId": )" + std::to_string(group) +
                     R"(, "raidId": )" + std::to_string(raid) +
                     R"(, "physicalDevicePerDriveGroup": 2, "virtualDriveCount": 1, "createSpare": false,)"
                     R"( "size": {"value": 100, "unit": "PB"}}]})");
         }},
        {"Enclosures and energy packs", "500/69638", "a learn cycle while one runs",
         [&] {
             const std::string learn = c + "/energypack/operations/LEARN";
             // The first START has to succeed, or the second would not meet a running cycle.
             // EXPECT is used because the ASSERT macros return without a value and cannot stand in
             // a lambda that returns an answer.
             const HttpResponse first = full("POST", learn, R"({"action": "START"})");
             EXPECT_EQ(200, first.status) << first.body;
             return full("POST", learn, R"({"action": "START"})");
         }},
        {"Events and alerts", "200/0", "the event report of a controller without an event history",
         [&] { return full("POST", "/servers/0/controllers/3/event/operations/REPORT", "{}"); }},
        {"Drive groups and virtual drives",
         "400/32",
         "a virtual drive larger than its new drive group holds",
         [&] {
             // 5000 GB is far beyond this pair: after a 1 GB virtual drive is made on it, a later
             // step is told that 446.03 GB are free. The refusal must leave both drives unused for
             // the steps that follow.
             return full("POST", c + "/virtualdrives", newGroup("1", {20, 21}, 5000));
         },
         {"Error. volume size specified is more than max Ld size allowed for this config"}},
        {"Drive groups and virtual drives",
         "400/2",
         "RAID 5 on two drives",
         [&] {
             // RAID 5 needs at least three drives, so even 1 GB is refused on two.
             return full("POST", c + "/virtualdrives", newGroup("5", {20, 21}, 1));
         },
         {"Error. Insufficient drives for the Raid Level"}},
        {"Drive groups and virtual drives", "500/69636", "a new virtual drive on drives already in use",
         [&] {
             // The same creation is sent twice: the first must answer 201 and takes the drives,
             // the second then finds them in use. The group is not removed, as the step on the
             // older path needs its free space.
             const HttpResponse made = full("POST", c + "/virtualdrives", newGroup("1", {20, 21}, 1));
             EXPECT_EQ(201, made.status) << made.body;
             return full("POST", c + "/virtualdrives", newGroup("1", {20, 21}, 1));
         }},
        {"Drive groups and virtual drives",
         "400/32",
         "a creation on a free space its drive group does not have",
         [&] {
             // This URI goes into the body, so it carries the prefix. Only 1 GB is asked for,
             // which keeps the size from being the reason for the refusal.
             return full(
                 "POST", "/controller/0/virtualdrives",
                 onFreeSpace(std::string(e2e::E2EServer::URI_PREFIX) + c + "/drivegroups/0/freespaces/0", 1));
         },
         {"Error. Maximum number array is already configured"}},
        {"Drive groups and virtual drives",
         "400/32",
         "a virtual drive larger than the free space, on the older path",
         [&] {
             // The free space of the drive group made above.
             std::string space;
             json::Object groups = e2e::parse(full("GET", c + "/drivegroups"));
             const json::Array& listed = groups["values"];
             for (const json::UnknownElement& group : listed) {
                 const std::string uri = e2e::textOf(group["self"]["uri"]);
                 // The group's URI comes from an answer with the prefix in front; it is cut off
                 // here because full takes paths without it.
                 json::Object spaces = e2e::parse(
                     full("GET", uri.substr(std::string(e2e::E2EServer::URI_PREFIX).size()) + "/freespaces"));
                 const json::Array& values = spaces["values"];
                 // The first free space found is kept, even if later groups have one too.
                 if (space.empty() && values.Size() > 0) {
                     space = e2e::textOf(values[0]["self"]["uri"]);
                 }
             }
             EXPECT_FALSE(space.empty()) << "no drive group has a free space";
             // The quoted 446.03 GB depends on the size of the simulated drives and on the 1 GB
             // made earlier. Changing either means changing the quote here and the guide's line
             // together.
             return full("POST", "/controller/0/virtualdrives", onFreeSpace(space, 5000));
         },
         {R"("size": the virtual drives ask for 5000.00 GB, the free space holds 446.03 GB)"}},
        {"Drives",
         "400/69637",
         "a LOCATE longer than the descriptor's maxLocateTimeInSec",
         [&] {
             // 3000 seconds is above the 255 the descriptor allows, and the quote holds both
             // numbers, so a new limit shows up as a failure here.
             return full("POST", c + "/physicalDevices/10/operations/LOCATE",
                         R"({"action": "START", "parameters": {"locateTimeInSec": 3000}})");
         },
         {"parameters.locateTimeInSec 3000 is above 255, the most this server takes (maxLocateTimeInSec in "
          "the operation's descriptor)"}},
        {"Enclosures and energy packs",
         "404/4",
         "the learn cycle of a controller without an energy pack",
         [&] { return full("GET", "/servers/0/controllers/3/energypack/operations/LEARN"); },
         {"Energy Pack Not Present"}},
        {"Events and alerts", "404/69633", "the event history of a controller the server does not have",
         [&] { return full("GET", "/servers/0/controllers/9/eventhistory"); }},
        {"Events and alerts",
         "400/9099",
         "a test mail whose port is a text",
         [&] {
             return full(
                 "POST", "/servers/0/alertConfiguration/operations/test",
                 R"({"subType": "NONE", "action": "EMAIL", "parameters": {"actions": [{"type": "EMAIL", "name": "e",)"
                 R"( "sender": "a@example.com", "host": "127.0.0.1", "port": "25", "to": ["ops@example.com"],)"
                 R"( "authentication": {"type": "NONE"}}]}})");
         },
         {R"("parameters.actions[0].port" takes a whole number from 1 to 65535; given "25")"}},
        {"Events and alerts",
         "400/5002",
         "a PUT of the alert configuration with a member it does not take",
         [&] {
             // The quote says "an array of 1 element", so the list must keep exactly one event.
             return full("PUT", "/servers/0/alertConfiguration",
                         R"({"events": [{"typeId": 91, "severity": "CRITICAL", "actions": ["systemlog"]}]})");
         },
         {R"("events" takes no member of this name; given an array of 1 element)"}},
        {"Events and alerts",
         "500/1",
         "the alert configuration while its file is no JSON",
         [&] {
             const std::string file = s_server->home() + "/conf/monitor/config-current.json";
             // The content is kept before the file is spoiled, so that the steps after this one
             // find the configuration as it was.
             const std::string kept = e2e::readFile(file);
             // The temporary stream closes at the end of the statement, so the broken text is on
             // disk before the request is sent. The text lacks the colon after "global" and is
             // never closed.
             std::ofstream(file, std::ios::trunc) << "{\n\n\n  \"global\" x\n";
             const HttpResponse answer = full("GET", "/servers/0/alertConfiguration");
             // Restored only after the answer has been taken, since the server must read the
             // broken file while it handles the request.
             std::ofstream(file, std::ios::trunc) << kept;
             return answer;
         },
         {"The server cannot use its own file: alert configuration",
          "the last good configuration stays in force"}},
        {"Firmware", "400/2", "a flash body without its id",
         [&] { return full("POST", flash, R"({"action": "START", "parameters": {}})"); }},
        {"Firmware", "400/69637", "a flash whose action is not START",
         [&] { return full("POST", flash, R"({"action": "STOP", "parameters": {"id": "0000009999"}})"); }},
        {"Firmware", "400/5002", "a flash on the family path of another family's controller",
         [&] {
             return full("POST", "/servers/0/bk/controllers/1/operations/fw-flash",
                         R"({"action": "START", "parameters": {"id": "0000009999"}})");
         }},
        {"Firmware", "404/69634", "a flash of an id that no upload has",
         [&] { return full("POST", flash, R"({"action": "START", "parameters": {"id": "0000009999"}})"); }},
        {"Firmware", "401/none", "an upload without a session",
         [&] {
             // Sent without any cookie. The expected answer has no body, so pairOf finds no code
             // and gives "401/none".
             return s_server->request("POST", "/controllers/firmwares", "--b\r\n\r\n--b--\r\n",
                                      {"Content-Type: multipart/form-data; boundary=b"});
         }},
    };

    const std::map<std::string, std::string> lines = familyLines();
    std::set<std::string> answered;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.family) + ": " + step.what);
        const HttpResponse answer = step.request();
        // A wrong pair is recorded without ending the test, so the remaining steps still run and
        // leave the state that later ones need.
        EXPECT_EQ(step.pair, pairOf(answer)) << answer.body;
        const auto line = lines.find(step.family);
        // This one does end the test, because the line is dereferenced right below.
        ASSERT_NE(lines.end(), line) << "the guide has no line for " << step.family;
        const std::set<std::string> given = pairsOf(line->second);
        // The first four characters are the status and the slash, so "404/69633" gives "404/any".
        // A step is thus accepted when the guide gives its exact pair or only the bare HTTP
        // status.
        const std::string any = step.pair.substr(0, 4) + "any";
        EXPECT_TRUE(given.count(step.pair) != 0 || given.count(any) != 0)
            << "the line of " << step.family << " does not give " << step.pair;
        const std::string descriptions = descriptionsOf(answer);
        for (const std::string& quote : step.quotes) {
            // The guide's text has been folded, so a quote must be written with single blanks even
            // where the guide breaks the line.
            EXPECT_NE(std::string::npos, line->second.find(quote)) << "the line does not quote " << quote;
            EXPECT_NE(std::string::npos, descriptions.find(quote))
                << "the answer does not hold " << quote << ":\n"
                << answer.body;
        }
        // Recorded even when a check above failed, so a wrong answer is reported once, at its
        // step, and not again below as a pair nobody answers. The "any" form covers a status the
        // guide gives without a code.
        answered.insert(std::string(step.family) + " " + step.pair);
        answered.insert(std::string(step.family) + " " + any);
    }

    for (const auto& line : lines) {
        // A code without its status forms no pair, so the check below would pass over it in
        // silence; it is reported here instead.
        for (const std::string& bare : codesWithoutStatus(line.second)) {
            ADD_FAILURE() << "the line of " << line.first
                          << " gives a code without its HTTP status: " << bare;
        }
        // The loop over the steps went from requests to the guide; this one goes from the guide to
        // the requests, so a pair newly written into the guide fails until a step or a named test
        // covers it.
        for (const std::string& pair : pairsOf(line.second)) {
            const std::string claim = line.first + " " + pair;
            EXPECT_TRUE(answered.count(claim) != 0 || answeredElsewhere().count(claim) != 0)
                << "the guide gives " << claim << ", no request answers it";
        }
    }
    for (const auto& elsewhere : answeredElsewhere()) {
        // Family names contain blanks but pairs do not, so the last blank splits the key: "Events
        // and alerts 200/9100" gives "Events and alerts" and "200/9100".
        const std::string family = elsewhere.first.substr(0, elsewhere.first.rfind(' '));
        const auto line = lines.find(family);
        // Here the pair must be in the guide exactly, with no fallback to "any": "Logins 503/any"
        // holds only while the guide gives a bare 503. The test for end comes first, so a family
        // that is gone is reported and not dereferenced.
        EXPECT_TRUE(line != lines.end() &&
                    pairsOf(line->second).count(elsewhere.first.substr(family.size() + 1)))
            << elsewhere.first << " is no pair of the guide's lines any more";
    }
}

} // namespace
