// The pinned-cache, SSD-cache and drive-security operations, the diagnostic
// report and the TTY log of a controller end to end: the real program behind nginx, the repository over the
// controller simulator with one Brimlok controller (tests/e2e/fixtures/
// controller-cache-keys-modes-hardware.json) that holds pinned cache, has
// virtual drives 0 and 1 and the SSD-cache drive 2, a security-locked drive
// 14 and a drive 15 that may be secured, and no lock key; and controller 1,
// whose personality (RAID, may become HBA or SDS), behaviour (EPD in force,
// EPD and JBOD offered) and profiles (1 in force, 2) may change. Logged-in sessions with
// full and with read-only access (ControllerOperationsSession.h).
#include "ControllerOperationsSession.h"
#include "e2e/support/E2ETraceCommands.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using Names = std::vector<std::string>;

// Drives the controller operations over HTTP and judges them by status, code and JSON document,
// and for changes also by the command lines the simulator wrote to its trace. Paths come from
// operation, trace lines from sentWith, and poll reads a descriptor again until a change has
// arrived; flagsOf and textsOf turn JSON arrays into vectors that compare in one step. Server and
// simulator start once for the suite, so a test meets what earlier ones left on the controllers.
// The key test, for one, expects UNLOCK on offer and has to run before the test that unlocks the
// drive.
const char* const PINNED_DISCARD = "dcmd=0x030D0100";
const char* const SSCD_WRITE = "dcmd=0x03100100";
// A prefix, unlike the two full opcodes above: it finds 0x01150700 and 0x01150800 alike, so one
// search covers reads and writes of the key commands.
const char* const KEY_COMMANDS = "dcmd=0x0115";
// The locked drive's key (the fixture's "lockKey"): 32 characters, the most UNLOCK takes.
const std::string DRIVE_KEY = "Drive-Key-0014-abcdefghijklmnopq";

// ".../operations/<name>"; "../ttylog/operations/REPORT" names the TTY log's operation.
std::string operation(const std::string& name)
{
    // The path carries no URI prefix; URIs inside request bodies and answers do. For
    // "../ttylog/operations/REPORT" substr(2) drops the two dots but keeps the slash, which gives
    // "/servers/0/controllers/0/ttylog/operations/REPORT".
    const std::string controller = "/servers/0/controllers/0";
    return name.compare(0, 3, "../") == 0 ? controller + name.substr(2) : controller + "/operations/" + name;
}

// Reads isAllowed in document order. Callers index the result by the action's position, so a
// reordered list in the descriptor would change the meaning of the checks.
std::vector<bool> flagsOf(json::Object& properties)
{
    std::vector<bool> result;
    const json::Array& array = properties["isAllowed"];
    for (std::size_t i = 0; i < array.Size(); ++i) {
        result.push_back(array[i].CastTo<json::Boolean>().Value());
    }
    return result;
}

// Keeps the order of the array, so a comparison with a Names value checks order as well as
// content.
Names textsOf(const json::Array& array)
{
    Names result;
    for (std::size_t i = 0; i < array.Size(); ++i) {
        result.push_back(array[i].CastTo<json::String>().Value());
    }
    return result;
}

// Adds a fixture choice and a download helper to the shared session class, which supplies the
// server, the two sessions and the trace.
class ControllerCacheKeysModesE2E : public e2e::ControllerOperationsSession {
protected:
    // Runs once before the first test of the suite, not before each one.
    static void SetUpTestSuite() { startWith("controller-cache-keys-modes-hardware.json"); }

    // A report file through the front web server, with the given headers.
    static HttpResponse download(const std::string& location, const std::vector<std::string>& headers)
    {
        e2e::HttpRequest request;
        const std::string root = s_server->url("");
        // Report locations begin with "/report/" and lie outside the URI prefix. The server's base
        // URL ends in that prefix, so its length is cut off the end before the location is
        // appended; with another ending the cut would take the wrong characters.
        request.url = root.substr(0, root.size() - std::string(e2e::E2EServer::URI_PREFIX).size()) + location;
        // The caller's headers are the whole set, so an empty list sends the request without a
        // session cookie.
        request.headers = headers;
        return e2e::send(request);
    }
};

// Compares member names as ordered vectors: a member that is added, dropped or moved fails the
// test, even where a JSON reader would not care.
TEST_F(ControllerCacheKeysModesE2E, DescriptorsKeepTheirMemberOrders)
{
    struct Case {
        std::string name;
        Names top;
        Names properties;
    } cases[] = {
        {"PINNED-CACHE",
         {"self", "upon", "properties"},
         {"type", "subType", "action", "isAllowed", "isProgressAvailable", "state", "isRebootRequired"}},
        {"TORVANE",
         {"self", "upon", "properties", "parameters"},
         {"type", "subType", "action", "isProgressAvailable", "state", "isAllowed", "isRebootRequired"}},
        {"SECURITY",
         {"self", "upon", "parameters", "properties"},
         {"type", "subType", "action", "isAllowed", "isProgressAvailable", "state", "isRebootRequired"}},
        {"REPORT",
         {"self", "upon", "properties"},
         {"type", "subType", "action", "isAllowed", "isRebootRequired", "isProgressAvailable", "state"}},
        {"../ttylog/operations/REPORT",
         {"self", "upon", "properties"},
         {"type", "subType", "action", "isAllowed", "isRebootRequired", "isProgressAvailable", "state"}},
    };
    const std::string controllerUri = std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0";
    for (Case& c : cases) {
        json::Object document = get(operation(c.name));
        EXPECT_EQ((Names{"status", "value"}), memberNames(document)) << c.name;
        json::Object& value = document["value"];
        EXPECT_EQ(c.top, memberNames(value)) << c.name;
        EXPECT_EQ(c.properties, memberNames(value["properties"])) << c.name;
        // The TTY log's operation also names the controller as the resource it acts on; just the
        // type below tells the two apart.
        EXPECT_EQ(controllerUri, textOf(value["upon"]["uri"])) << c.name;
        // The leading dot marks the one case whose path lies below ttylog.
        EXPECT_EQ(c.name[0] == '.' ? "TTYLOG" : "CONTROLLER", textOf(value["upon"]["type"])) << c.name;
    }
    json::Object torvane = get(operation("TORVANE"));
    EXPECT_EQ((Names{"virtualDrives", "maxLimit", "candidateVirtualDrives"}),
              memberNames(torvane["value"]["parameters"]));
}

// Sends changing requests from the read-only session and expects the same refusal for them, then
// looks in the trace to see that none got as far as a controller command.
TEST_F(ControllerCacheKeysModesE2E, ReadOnlySessionChangesNothing)
{
    struct Case {
        const char* method;
        const char* name;
        const char* body;
    } cases[] = {
        {"POST", "PINNED-CACHE", R"({"action": "DISCARD"})"},
        {"POST", "TORVANE", R"({"virtualDrives": [], "action": "ASSIGN"})"},
        {"POST", "SECURITY", R"({"action": "ENABLE", "parameters": {"mode": "LKM"}})"},
        {"POST", "SECURITY", R"({"action": "DISABLE"})"},
        {"POST", "REPORT", ""},
        {"POST", "PROFILE", R"({"action": "CHANGE", "parameters": {"id": 2}})"},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = readOnly(c.method, operation(c.name), c.body);
        EXPECT_EQ(403, answer.status) << c.name;
        EXPECT_EQ(5062, code(answer)) << c.name;
    }
    // A 403 alone would not show that the refusal came before the command was sent; the empty
    // trace does. For the key commands even a read would count here.
    EXPECT_TRUE(sentWith(PINNED_DISCARD).empty());
    EXPECT_TRUE(sentWith(SSCD_WRITE).empty());
    EXPECT_TRUE(sentWith(KEY_COMMANDS).empty());
    for (const char* method : {"POST", "DELETE"}) {
        // POST goes to the REPORT operation below ttylog, DELETE to the ttylog resource itself.
        const std::string path = std::string("/servers/0/controllers/0/ttylog") +
                                 (std::string(method) == "POST" ? "/operations/REPORT" : "");
        const HttpResponse answer = readOnly(method, path, R"({"action": "DOWNLOAD"})");
        EXPECT_EQ(403, answer.status) << method;
        EXPECT_EQ(5062, code(answer)) << method;
        // Without a Location header the refused session learns no report name that it could try to
        // fetch.
        EXPECT_TRUE(answer.header("Location").empty());
    }
    // The prefix covers both the read of the log (0x01090200) and its clearing (0x01090100).
    EXPECT_TRUE(sentWith("dcmd=0x0109").empty());
    EXPECT_TRUE(sentWith("dcmd=0x011C0200").empty());
    // The descriptors answer a read-only session.
    EXPECT_EQ(200, readOnly("GET", operation("PINNED-CACHE")).status);
    EXPECT_EQ(200, readOnly("GET", operation("TORVANE")).status);
}

// Discards for good as far as this suite goes: afterwards the descriptor no longer offers the
// action, and no step here brings the pinned cache back.
TEST_F(ControllerCacheKeysModesE2E, DiscardEndsThePinnedCache)
{
    // Action names are case-sensitive. The lower-case one is refused with 400, and the empty trace
    // shows that this happens before a command is sent.
    HttpResponse answer = full("POST", operation("PINNED-CACHE"), R"({"action": "discard"})");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(69637, code(answer));
    EXPECT_TRUE(sentWith(PINNED_DISCARD).empty());

    answer = full("POST", operation("PINNED-CACHE"), R"({"action": "DISCARD"})");
    EXPECT_EQ(200, answer.status) << answer.body;
    const std::vector<std::string> sent = sentWith(PINNED_DISCARD);
    ASSERT_EQ(1u, sent.size());
    // The POST is answered before the descriptor has to show the change, so the single flag is
    // polled until it turns false.
    json::Object descriptor = poll(operation("PINNED-CACHE"), [](json::Object& d) {
        return flagsOf(d["value"]["properties"]) == std::vector<bool>{false};
    });
    EXPECT_EQ(std::vector<bool>{false}, flagsOf(descriptor["value"]["properties"]));
}

// An ASSIGN with an unknown drive comes first and must leave no write behind; the valid one then
// has to show in the trace, in the operation's descriptor and in the virtual drives themselves.
TEST_F(ControllerCacheKeysModesE2E, AssignReplacesTheSsdCacheList)
{
    // The body names drives by their full URI with the prefix, for example vds + "1", and the
    // descriptor lists them in the same form. That lets the same string serve for request and
    // comparison.
    const std::string vds =
        std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0/virtualdrives/";
    HttpResponse answer =
        full("POST", operation("TORVANE"), R"({"virtualDrives": [")" + vds + R"(300"], "action": "ASSIGN"})");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(69639, code(answer));
    EXPECT_TRUE(sentWith(SSCD_WRITE).empty());

    answer =
        full("POST", operation("TORVANE"), R"({"virtualDrives": [")" + vds + R"(1"], "action": "ASSIGN"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    const std::vector<std::string> sent = sentWith(SSCD_WRITE);
    // The earlier refusal wrote nothing, so one line is the write of the accepted list. The
    // assertion also guards the index sent[0] below.
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("data=0C0000000100000000000001")) << sent[0];

    json::Object descriptor = poll(operation("TORVANE"), [&](json::Object& d) {
        return textsOf(d["value"]["parameters"]["virtualDrives"]) == Names{vds + "1"};
    });
    json::Object& parameters = descriptor["value"]["parameters"];
    EXPECT_EQ(Names{vds + "1"}, textsOf(parameters["virtualDrives"]));
    // Drive 0 may be cached; drive 2 is the SSD cache itself.
    EXPECT_EQ(Names{vds + "0"}, textsOf(parameters["candidateVirtualDrives"]));
    // The assignment has to agree with each drive's own resource, where drive 1 is marked as
    // assigned and drive 0 is not.
    json::Object one = get("/servers/0/controllers/0/virtualdrives/1");
    EXPECT_TRUE(one["value"]["properties"]["torvane"]["isAssigned"].CastTo<json::Boolean>().Value());
    json::Object zero = get("/servers/0/controllers/0/virtualdrives/0");
    EXPECT_FALSE(zero["value"]["properties"]["torvane"]["isAssigned"].CastTo<json::Boolean>().Value());
}

// Takes the key through its whole life: none, ENABLE, a refused and an accepted CHANGE, then
// DISABLE. It ends with the flags it began with, which leaves the later tests the same starting
// point.
TEST_F(ControllerCacheKeysModesE2E, SecurityKeyIsSetUpChangedAndRemoved)
{
    json::Object descriptor = get(operation("SECURITY"));
    json::Object& parameters = descriptor["value"]["parameters"];
    // ENABLE, DISABLE, CHANGE, UNLOCK, SECURE-JBOD
    EXPECT_EQ((std::vector<bool>{true, false, false, true, true}),
              flagsOf(descriptor["value"]["properties"]));
    EXPECT_EQ((Names{"securityKeyId", "securityKey", "allowedMode", "physicalDevices"}),
              memberNames(parameters));
    // Copied out as text, because parameters refers into descriptor and descriptor is assigned
    // anew after ENABLE.
    const std::string keyId = textOf(parameters["securityKeyId"]);
    // The process id makes the key differ between runs. The prefix has 19 characters, so a pid of
    // seven digits gives 26, and 30 once "-new" is appended, which stays below the 32 characters
    // of a full key.
    const std::string key = "Suggested-Key-Used-" + std::to_string(::getpid());
    const std::string passPhrase = "Pass-Phrase-Secret-7";

    // A read-only session sees the key id but not the suggested key, nor drives to secure.
    json::Object reader = parse(readOnly("GET", operation("SECURITY")));
    EXPECT_EQ((Names{"securityKeyId", "allowedMode"}), memberNames(reader["value"]["parameters"]));
    // The aggregate of the operations is a second route to the same descriptor and must hold back
    // the same members.
    const HttpResponse aggregate = readOnly("GET", "/servers/0/controllers/0/operations?returnall=0");
    EXPECT_EQ(200, aggregate.status);
    // The closing quote matters: securityKeyId may appear for this session, and a search without
    // the quote would match it too.
    EXPECT_EQ(std::string::npos, aggregate.body.find("securityKey\""));
    EXPECT_EQ(std::string::npos, aggregate.body.find(textOf(parameters["securityKey"])));

    HttpResponse answer =
        full("POST", operation("SECURITY"),
             R"({"action": "ENABLE", "parameters": {"mode": "LKM", "securityKeyId": ")" + keyId +
                 R"(", "securityKey": ")" + key + R"(", "passPhrase": ")" + passPhrase + R"("}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    // The explicit bool return type is needed. Indexing a vector<bool> yields a proxy into the
    // vector, and flagsOf returns a temporary that is gone when the lambda returns; the conversion
    // has to happen before that.
    descriptor = poll(operation("SECURITY"),
                      [](json::Object& d) -> bool { return flagsOf(d["value"]["properties"])[1]; });
    // ENABLE gives way to DISABLE and CHANGE. UNLOCK stays on offer, because setting up the
    // controller's key does not open the drive locked with another one.
    EXPECT_EQ((std::vector<bool>{false, true, true, true, true}), flagsOf(descriptor["value"]["properties"]));
    EXPECT_EQ(keyId, textOf(descriptor["value"]["parameters"]["securityKeyId"]));

    // The controller refuses a change whose verification is not its key.
    answer = full(
        "POST", operation("SECURITY"),
        R"({"action": "CHANGE", "parameters": {"mode": "LKM", "verification": "Wrong-Verification-1"}})");
    // The refusal comes from the controller and is answered with 500; bodies that are turned down
    // before a command is sent get 400.
    EXPECT_EQ(500, answer.status);
    const std::string newKey = key + "-new";
    answer = full("POST", operation("SECURITY"),
                  R"({"action": "CHANGE", "parameters": {"mode": "LKM", "verification": ")" + key +
                      R"(", "securityKey": ")" + newKey + R"("}})");
    EXPECT_EQ(200, answer.status) << answer.body;
    // Counts the key writes that did not end with status 3. If the wrong verification left one
    // such line and the good change another, that is 2 - 1 = 1. The second text extends the first,
    // so the unsigned difference cannot drop below zero.
    EXPECT_EQ(1u,
              sentWith("dcmd=0x01150700 dir=1 len=104").size() -
                  sentWith("dcmd=0x01150700 dir=1 len=104 mbox=000000000000000000000000 status=3").size());

    answer = full("POST", operation("SECURITY"), R"({"action": "DISABLE"})");
    EXPECT_EQ(200, answer.status) << answer.body;
    // Waits for ENABLE, the first flag, to be offered again, the sign that the removal has reached
    // the descriptor.
    descriptor = poll(operation("SECURITY"),
                      [](json::Object& d) -> bool { return flagsOf(d["value"]["properties"])[0]; });
    EXPECT_EQ((std::vector<bool>{true, false, false, true, true}),
              flagsOf(descriptor["value"]["properties"]));

    // No key material in the log, nor in the simulator's trace.
    const std::string log = s_server->logText();
    // The refused verification is searched for too: a failed attempt must leave as little behind
    // as a successful one. The key id is not in the list, since a read-only session may see it
    // anyway.
    for (const std::string& secret : {key, newKey, passPhrase, std::string("Wrong-Verification-1")}) {
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
        EXPECT_EQ(std::string::npos, e2e::readFile(s_trace).find(secret)) << secret;
    }
    // Key commands are traced without their data field. This check would catch key bytes in
    // hexadecimal, which the text searches above would miss.
    for (const std::string& line : sentWith(KEY_COMMANDS)) {
        EXPECT_EQ(std::string::npos, line.find("data=")) << line;
    }
}

// Tries a wrong key and then the right one. Afterwards UNLOCK is no longer offered, so a test that
// expects it has to run earlier.
TEST_F(ControllerCacheKeysModesE2E, UnlockWithTheDrivesKey)
{
    const std::string locked = "/servers/0/controllers/0/physicalDevices/14";
    HttpResponse answer = full("POST", operation("SECURITY"),
                               R"({"action": "UNLOCK", "parameters": {"verification": "Not-The-Key"}})");
    EXPECT_EQ(500, answer.status);
    // After the failed attempt the drive is still locked, and the fourth flag, UNLOCK, must still
    // be set.
    EXPECT_TRUE(flagsOf(get(operation("SECURITY"))["value"]["properties"])[3]);

    // The whole key reaches the controller: its 32 characters fill the field.
    answer = full("POST", operation("SECURITY"),
                  R"({"action": "UNLOCK", "parameters": {"verification": ")" + DRIVE_KEY + R"("}})");
    EXPECT_EQ(200, answer.status) << answer.body;
    // The status is part of the searched text, so the failed attempt is not counted; len=32 shows
    // that no character of the key was cut off.
    EXPECT_EQ(1u, sentWith("dcmd=0x01150800 dir=1 len=32 mbox=000000000000000000000000 status=0").size());
    json::Object descriptor = poll(
        operation("SECURITY"), [](json::Object& d) -> bool { return !flagsOf(d["value"]["properties"])[3]; });
    EXPECT_FALSE(flagsOf(descriptor["value"]["properties"])[3]);
    // Searches for the first 20 characters, "Drive-Key-0014-abcde", so that a shortened copy of
    // the key in the log would be found as well.
    EXPECT_EQ(std::string::npos, s_server->logText().find(DRIVE_KEY.substr(0, 20)));
}

// Bodies that fail at different stages, from parsing to the checks of single values, each carry
// the secret. Neither the answer nor the log may repeat it, whichever stage does the refusing.
TEST_F(ControllerCacheKeysModesE2E, MalformedSecurityBodiesStayOutOfTheLog)
{
    // Has 22 characters before the process id, so the variants with twelve more reach at least 35
    // and pass the limit of 32, while the secret alone stays below it.
    const std::string secret = "Secret-In-Broken-Body-" + std::to_string(::getpid());
    // The first body breaks off before its closing braces, the second has the mode in lower case,
    // and the third asks for a CHANGE without the verification. Further down the line break stands
    // raw inside the JSON string, because the raw literal continues on the next line.
    for (const std::string& body : {
             R"({"action": "ENABLE", "parameters": {"mode": "LKM", "securityKey": ")" + secret + "\"",
             R"({"action": "ENABLE", "parameters": {"mode": "lkm", "securityKey": ")" + secret + R"("}})",
             R"({"action": "CHANGE", "parameters": {"mode": "LKM", "securityKey": ")" + secret + R"("}})",
             // Refused for the key itself: its length, or a line break.
             R"({"action": "ENABLE", "parameters": {"mode": "LKM", "securityKey": ")" + secret +
                 std::string(12, 'x') + R"("}})",
             R"({"action": "ENABLE", "parameters": {"mode": "LKM", "passPhrase": ")" + secret + R"(
"}})",
             R"({"action": "CHANGE", "parameters": {"mode": "LKM", "verification": ")" + secret + R"(
"}})",
             R"({"action": "UNLOCK", "parameters": {"verification": ")" + secret + std::string(12, 'x') +
                 R"("}})",
         }) {
        const HttpResponse answer = full("POST", operation("SECURITY"), body);
        EXPECT_EQ(400, answer.status) << body;
        EXPECT_EQ(std::string::npos, answer.body.find(secret)) << answer.body;
    }
    // The descriptor that decides what is offered reads the key's state; no
    // key is written.
    for (const std::string& line : sentWith(KEY_COMMANDS)) {
        // Key commands may appear here, unlike in the read-only test, so each traced one is parsed
        // and its direction checked.
        for (const e2e::TracedCommand& command : e2e::tracedCommands(line + "\n")) {
            EXPECT_TRUE(command.reads()) << line;
        }
    }
    EXPECT_EQ(std::string::npos, s_server->logText().find(secret));
}

// Creates the report, downloads it with the session cookie and compares its parts with the routes
// they come from. A last download without the cookie must fail.
TEST_F(ControllerCacheKeysModesE2E, DiagnosticReportIsWrittenAndServedToSessionsOnly)
{
    // The request URI in lower case reaches the resources all the same.
    for (const char* name : {"REPORT", "report"}) {
        const HttpResponse answer = full("POST", "/servers/0/controllers/0/operations/" + std::string(name));
        ASSERT_EQ(200, answer.status) << answer.body;
        const std::string location = answer.header("Location");
        // The file name carries the controller's SAS address, the same one the report's controller
        // part gives below. The test matches just the start, as the rest of the name follows
        // "Diagnostic-".
        ASSERT_EQ(0u, location.find("/report/Json_0x500605b00d3a7200_Diagnostic-")) << location;
        json::Object document = parse(answer);
        EXPECT_EQ((Names{"status", "controller"}), memberNames(document));
        EXPECT_EQ((Names{"self", "properties", "uris"}), memberNames(document["controller"]));

        const HttpResponse served = download(location, {s_adminCookie});
        ASSERT_EQ(200, served.status) << served.body;
        json::Object report = parse(served);
        EXPECT_EQ((Names{"energypack", "controller", "physicalDisks", "logicalDrives", "enclosures"}),
                  memberNames(report));
        EXPECT_EQ("0x500605b00d3a7200", textOf(report["controller"]["sasAddress"]));
        // Each part as its own route answers it: the lists as the one entry
        // of an array, the diagnostic and energy-pack documents as they are.
        const struct {
            const char* part;
            const char* route;
            bool listed;
        } parts[] = {
            {"physicalDisks", "physicalDevices", true}, {"logicalDrives", "virtualDrives", true},
            {"enclosures", "enclosures", true},         {"controller", "diag", false},
            {"energypack", "energypack", false},
        };
        // The routes are asked after the report was written, so the comparison holds only while
        // the controller's state stays the same in between.
        for (const auto& part : parts) {
            const HttpResponse own = full("GET", std::string("/servers/0/controllers/0/") + part.route);
            ASSERT_EQ(200, own.status) << part.route;
            // For a listed part the route's document is the first entry of the array; the others
            // are compared as the member itself.
            const json::UnknownElement& held =
                part.listed ? static_cast<const json::Array&>(report[part.part])[0] : report[part.part];
            // Both sides are parsed and written out again before they are compared, so a
            // difference in spacing between the file and the answer does not count.
            EXPECT_EQ(e2e::writtenText(parse(own)), e2e::writtenText(held)) << part.part;
        }
        EXPECT_NE(200, download(location, {}).status);
    }
}

// Downloads the log, checks its length against the number of read commands, clears it and
// downloads it once more to see it empty.
TEST_F(ControllerCacheKeysModesE2E, TtyLogIsDownloadedAndCleared)
{
    const std::string tty = "/servers/0/controllers/0/ttylog";
    HttpResponse answer = full("POST", tty + "/operations/REPORT", R"({"action": "download"})");
    EXPECT_EQ(400, answer.status);
    // The wrong case gives another code here than for PINNED-CACHE, which answers 69637.
    EXPECT_EQ(5002, code(answer));

    answer = full("POST", tty + "/operations/REPORT", R"({"action": "DOWNLOAD"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    const std::string location = answer.header("Location");
    ASSERT_EQ(0u, location.find("/report/Json_0x500605b00d3a7200_TTY-")) << location;
    json::Object document = parse(answer);
    EXPECT_EQ((Names{"self", "properties", "uris"}), memberNames(document["ttylog"]));
    // The log is read in chunks of 4096 bytes, a line end after each.
    const std::vector<std::string> reads = sentWith("dcmd=0x01090200");
    // At least three reads mean that the log does not fit in two chunks, so the joins between
    // chunks are really exercised.
    EXPECT_GE(reads.size(), 3u);
    HttpResponse served = download(location, {s_adminCookie});
    ASSERT_EQ(200, served.status);
    // The start of the log and a line far down are both looked for; a file that held just one
    // chunk would fail the second check.
    EXPECT_EQ(0u, served.body.find("T000000: BRA7000200"));
    EXPECT_NE(std::string::npos, served.body.find("status check 159 ok\n"));
    // The log's 160 lines and one line end after each chunk.
    EXPECT_EQ(160 + reads.size(),
              static_cast<std::size_t>(std::count(served.body.begin(), served.body.end(), '\n')));

    answer = full("DELETE", tty);
    EXPECT_EQ(200, answer.status) << answer.body;
    // The same DELETE from the read-only session sent no such command; here there must be exactly
    // one.
    EXPECT_EQ(1u, sentWith("dcmd=0x01090100").size());
    answer = full("POST", tty + "/operations/REPORT", R"({"action": "DOWNLOAD"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    // An empty log still takes one read, and the line end written after that chunk is the whole
    // file.
    EXPECT_EQ("\n", download(answer.header("Location"), {s_adminCookie}).body);
}

// Makes two changes on controller 1 before a single reboot and expects both in force afterwards.
// This test leaves the controller with the new personality and profile.
TEST_F(ControllerCacheKeysModesE2E, PersonalityAndProfileChangesPendUntilTheReboot)
{
    const std::string c1 = "/servers/0/controllers/1/operations/";
    json::Object personality = get(c1 + "PERSONALITY");
    EXPECT_EQ(
        (Names{"type", "action", "subType", "state", "isAllowed", "isProgressAvailable", "isRebootRequired"}),
        memberNames(personality["value"]["properties"]));
    EXPECT_EQ((Names{"HBA", "SDS", "RAID"}), textsOf(personality["value"]["parameters"]["allowedMode"]));
    EXPECT_EQ("NONE", textOf(personality["value"]["properties"]["state"]));

    HttpResponse answer =
        readOnly("POST", c1 + "PERSONALITY", R"({"action": "CHANGE", "parameters": {"mode": "HBA"}})");
    EXPECT_EQ(403, answer.status);
    EXPECT_TRUE(sentWith("dcmd=0x011C0200").empty());
    answer = full("POST", c1 + "PERSONALITY", R"({"action": "CHANGE", "parameters": {"mode": "HBA"}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object document = parse(answer);
    // The second status entry is the reboot notice, 69642; a change that needs no reboot is
    // answered with one entry.
    EXPECT_EQ(2u, document["status"].CastTo<json::Array>().Size());
    EXPECT_EQ(69642, numberOf(document["status"][1]["code"]));
    EXPECT_TRUE(document["value"]["isRebootRequired"].CastTo<json::Boolean>().Value());
    // The one personality change puts all three descriptors into PENDING, not just its own.
    for (const char* name : {"PERSONALITY", "BEHAVIOR", "PROFILE"}) {
        json::Object d = poll(c1 + name, [](json::Object& x) {
            return textOf(x["value"]["properties"]["state"]) == "PENDING";
        });
        EXPECT_EQ("PENDING", textOf(d["value"]["properties"]["state"])) << name;
    }

    // A pending personality does not block the profile change; both wait for the same reboot.
    answer = full("POST", c1 + "PROFILE", R"({"action": "CHANGE", "parameters": {"id": 2}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(1u, sentWith("dcmd=0x011C0200 dir=1 len=24 mbox=01000200").size());
    // The reboot is requested from the simulator, not through the web server. The descriptor
    // returns to NONE once the repository has noticed it, hence the poll.
    EXPECT_EQ(0, control("reboot 1"));
    json::Object after = poll(c1 + "PERSONALITY", [](json::Object& x) {
        return textOf(x["value"]["properties"]["state"]) == "NONE";
    });
    // The mode comes from the first change and the profile id below from the second, so neither
    // has displaced the other.
    EXPECT_EQ("HBA", textOf(after["value"]["parameters"]["mode"]));
    json::Object profile = get(c1 + "PROFILE");
    EXPECT_EQ(2, numberOf(profile["value"]["parameters"]["id"]));
    EXPECT_EQ(2u, profile["value"]["parameters"]["allowed"].CastTo<json::Array>().Size());
}

// Makes one behaviour change that works at once and one that needs a reboot, and tells them apart
// by the number of status entries.
TEST_F(ControllerCacheKeysModesE2E, BehaviorChangesShowInTheDescriptor)
{
    const std::string behavior = "/servers/0/controllers/1/operations/BEHAVIOR";
    json::Object descriptor = get(behavior);
    EXPECT_EQ(
        (Names{"type", "subType", "state", "action", "isAllowed", "isProgressAvailable", "isRebootRequired"}),
        memberNames(descriptor["value"]["properties"]));
    json::Array& entries = descriptor["value"]["parameters"]["allowed"];
    // Ends the test here if the list is shorter, since the entries are indexed below.
    ASSERT_EQ(3u, entries.Size());
    EXPECT_EQ("EPD", textOf(entries[1]["mode"]));
    EXPECT_EQ("UNIT-ATTENTION", textOf(entries[1]["parameters"]["smartMode"]["default"]));

    HttpResponse answer = readOnly("POST", behavior, R"({"action": "CHANGE", "parameters": {"mode": ""}})");
    EXPECT_EQ(403, answer.status);
    // The option in force with another SMART mode: no reboot needed.
    answer =
        full("POST", behavior,
             R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": {"smartMode": "DISABLED"}}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    // One entry means that no reboot notice was added.
    EXPECT_EQ(1u, parse(answer)["status"].CastTo<json::Array>().Size());
    descriptor = poll(behavior, [](json::Object& d) {
        json::Array& e = d["value"]["parameters"]["allowed"];
        // The size is tested first, so a descriptor read in the middle of the change is not
        // indexed past its end.
        return e.Size() == 3 && textOf(e[1]["parameters"]["smartMode"]["default"]) == "DISABLED";
    });
    EXPECT_EQ("DISABLED",
              textOf(descriptor["value"]["parameters"]["allowed"][1]["parameters"]["smartMode"]["default"]));

    // Another option: its own values record, and a reboot.
    answer = full("POST", behavior, R"({"action": "CHANGE", "parameters": {"mode": "JBOD"}})");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(69642, numberOf(parse(answer)["status"][1]["code"]));
    const std::vector<std::string> writes = sentWith("dcmd=0x04070100 dir=1 len=16 mbox=01000000");
    // One write for each accepted change; the read-only attempt would have made it three. The
    // second, writes[1], belongs to JBOD.
    ASSERT_EQ(2u, writes.size());
    EXPECT_NE(std::string::npos, writes[1].find("data=00000000000006000001000008006100")) << writes[1];
}

} // namespace
