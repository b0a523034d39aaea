// The Brimlok controller settings and the flash-cache variant end to end:
// the real program behind nginx, the repository over the controller
// simulator (tests/e2e/fixtures/bk-settings-hardware.json: controller 0 a
// Brimlok controller, 1-3 of the flash-cache variant), a full-access and a
// read-only session, and the simulator's trace of the commands it received.
// A test plugin makes the clock's in-process requests and stands in for the
// flash-utilization resource.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"
#include "e2e/support/E2EUploads.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::statusCode;
using e2e::textOf;

// Any failure of stat counts as absent, not only a missing file. The flash tests use it to tell
// whether an upload was consumed or kept.
bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Writes `value` little-endian, lowest byte first: 0x400 at 0x18 gives the bytes 00 04 00 00. The
// caller must leave four bytes from `at` on, since nothing here checks the size of the image.
void putU32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A firmware image: a signature word at 0 and one APP component for
// controllers with memory (variant 0) carrying `version`.
std::vector<std::uint8_t> firmwareImage(const std::string& version, bool signed_ = true)
{
    // 0x400 is 1024 bytes, the length the flash tests look for in the trace as "len=1024"; a
    // change of size here has to be made there too.
    std::vector<std::uint8_t> image(0x400, 0);
    // An unsigned image differs from a signed one in these four bytes alone, so a refusal of it
    // can only come from the missing signature word.
    if (signed_) {
        std::memcpy(image.data(), "BKFW", 4);
    }
    std::memcpy(image.data() + 0x10, "APP", 3);
    putU32(image, 0x18, 0x400);
    // 0x40 is the offset the version text is copied to below; the two must stay equal.
    putU32(image, 0x1C, 0x40);
    putU32(image, 0x2C, 0);
    // No terminator is copied: the zero bytes the image was filled with end the text. `version`
    // must fit into the 0x3C0 bytes left after 0x40.
    std::memcpy(image.data() + 0x40, version.data(), version.size());
    return image;
}

// One server, simulator and pair of accounts serve the whole suite, so what a test changes on a
// controller (rates, clock, firmware version) is still there for the tests after it. Counts of
// commands are therefore taken from the part of the trace that starts at m_traceBefore, not from
// the whole trace.
class BKSettingsE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the accounts no session can be opened, so no server is started at all.
        if (!createAccounts()) {
            return;
        }
        // upload() writes below <home>/firmware, so this directory name and the one there must
        // agree.
        e2e::ServerOptions options = sessionOptions({{"FW_DIR", "firmware"}});
        ASSERT_TRUE(traceSimulator("bksettings", options, ORVIK_E2E_SIM_CTL));
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/bk-settings-hardware.json";
        options.plugins["libBKSettingsProbe.so"] = ORVIK_E2E_BK_SETTINGS_PROBE;
        // The options must be complete by now: the trace, the hardware fixture and the probe
        // plugin are all handed over with this call.
        startServer(options);
    }
    // Writes an upload as the upload step stores it: <home>/firmware/<last digit>/<id> with its record.
    static std::string upload(const std::string& id, const std::vector<std::uint8_t>& image)
    {
        // The string is built from a pair of iterators, so the zero bytes of the image are kept
        // and do not cut it short. The path returned is what the tests give to exists().
        return e2e::storeUpload(s_server->home() + "/firmware", id, std::string(image.begin(), image.end()));
    }

    // The id goes in as a JSON string and unescaped, so it must hold no quote or backslash. A
    // number in its place is a body of the wrong shape, which BodiesOfTheWrongShapeAreRefused
    // covers.
    static std::string flashBody(const std::string& id)
    {
        return R"({"action": "START", "parameters": {"id": ")" + id + R"("}})";
    }

    // Reads through the family path, also for changes made through the generic one, so a test sees
    // the effect in the document and not just in the answer to its request. The properties are
    // returned by value because the parsed document ends with the call.
    static json::Object controllerProperties(const std::string& controller)
    {
        const HttpResponse answer = full("GET", "/servers/0/bk/controllers/" + controller);
        EXPECT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        return document["value"]["properties"];
    }

    // Looks for the component the document lists as "FW"; the image built by firmwareImage() names
    // the same component "APP". Its "build" is the version text that was put into the image.
    static std::string appVersion(const std::string& controller)
    {
        json::Object properties = controllerProperties(controller);
        json::Array& components = properties["imageComponents"];
        for (json::UnknownElement& component : components) {
            if (textOf(component["id"]) == "FW") {
                return textOf(component["build"]);
            }
        }
        // Without such a component the text is empty, which matches none of the versions the tests
        // expect, so the comparison in the caller fails.
        return std::string();
    }

    // Looks at the first entry of "status" only. Answers with a second entry, or with an entry
    // that has no code, are checked by hand in their tests.
    static void expectStatus(const HttpResponse& answer, int http, double code)
    {
        EXPECT_EQ(http, answer.status) << answer.body;
        json::Object body = parse(answer);
        EXPECT_EQ(code, numberOf(body["status"][0]["code"])) << answer.body;
    }
};

// --- Controller properties ------------------------------------------------

TEST_F(BKSettingsE2E, PropertiesPutChangesTheControllerDocument)
{
    const HttpResponse first = full("PUT", "/servers/0/controllers/0",
                                    R"({"operationRate": {"rebuildPercentage": 42},
                                        "abortConsistencyCheckOnError": true,
                                        "powerSaving": {"spinDownTimeInMin": 300},
                                        "SESAssociationTypeInMultiPathConfig": "PORT"})");
    expectStatus(first, 200, 0);
    EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(parse(first)));
    const std::vector<std::string> writes = sentWith("dcmd=0x01020200");
    // The four members of the body go out as one write of the whole record, not as a write for
    // each.
    ASSERT_EQ(1u, writes.size());
    // The 64-byte record: rebuild rate 42 at byte 8, abort CC at 28, SES by port (bit 2 of 36), 300 minutes
    // at 38.
    const std::string data = writes[0].substr(writes[0].find("data=") + 5);
    // The trace writes each byte as two hex digits, so 64 bytes make 128 digits and byte n starts
    // at digit 2n: byte 8 at 16, byte 28 at 56, byte 36 at 72 and byte 38 at 76.
    ASSERT_EQ(128u, data.size()) << writes[0];
    EXPECT_EQ("2A", data.substr(16, 2));
    EXPECT_EQ("01", data.substr(56, 2));
    // Only bit 2 is compared, because the other bits of this byte are not what the request
    // changes.
    EXPECT_EQ(4, std::stoi(data.substr(72, 2), nullptr, 16) & 4);
    // 300 is 0x012C, stored low byte first as 2C 01.
    EXPECT_EQ("2C01", data.substr(76, 4));

    // A second change reads the record the first one wrote (its sequence
    // number and values), not a stale copy.
    expectStatus(full("PUT", "/servers/0/controllers/0", R"({"operationRate": {"ccPercentage": 33}})"), 200,
                 0);
    json::Object properties = controllerProperties("0");
    // 42 comes from the first request. The second named only ccPercentage, so a write that did not
    // start from the current record would lose it here.
    EXPECT_EQ(42, numberOf(properties["operationRate"]["rebuildPercentage"]));
    EXPECT_EQ(33, numberOf(properties["operationRate"]["ccPercentage"]));
    const json::Boolean& abort = properties["abortConsistencyCheckOnError"];
    EXPECT_TRUE(abort.Value());
    for (const std::string& line : sentWith("dcmd=0x01020200")) {
        // The space after the 0 ends the value, so only a status of exactly 0 matches.
        EXPECT_NE(std::string::npos, line.find("status=0 ")) << line;
    }
}

// Covers values out of range, fractions, members that cannot be written, empty groups and bad
// controller ids. The bodies that mix a good member with a bad one matter most: the good one must
// not be written either.
TEST_F(BKSettingsE2E, PropertiesRefusalsSendNothing)
{
    struct Case {
        const char* path;
        const char* body;
        int http;
        double code;
    } cases[] = {
        {"/servers/0/controllers/0", R"({"operationRate": {"rebuildPercentage": 300}})", 400, 5002},
        {"/servers/0/controllers/0", R"({"operationRate": {"bgiPercentage": -1}})", 400, 5002},
        // A percent with a fraction is no rate: never cut to 0 or 42.
        {"/servers/0/controllers/0", R"({"operationRate": {"ccPercentage": -0.5}})", 400, 5002},
        {"/servers/0/controllers/0", R"({"operationRate": {"rebuildPercentage": 42.7}})", 400, 5002},
        // A member this change cannot write refuses the body beside others
        // as alone, never answered 200 with it unchanged.
        {"/servers/0/controllers/0", R"({"enableNCQ": false})", 400, 5002},
        {"/servers/0/controllers/0", R"({"operationRate": {"ccPercentage": 33}, "enableNCQ": false})", 400,
         5002},
        {"/servers/0/controllers/0", R"({"abortConsistencyCheckOnError": true, "enableCopyBack": true})", 400,
         5002},
        {"/servers/0/controllers/0", R"({"powerSaving": {"spinDownTimeInMin": 65536}})", 400, 5002},
        {"/servers/0/controllers/0", R"({"powerSaving": {}})", 400, 5002},
        {"/servers/0/controllers/0", R"({"operationRate": {}})", 400, 5002},
        {"/servers/0/controllers/0", R"({"SESAssociationTypeInMultiPathConfig": "port"})", 400, 5002},
        // controller 2 does not let the SES association be chosen
        {"/servers/0/controllers/2", R"({"SESAssociationTypeInMultiPathConfig": "PORT"})", 400, 5002},
        {"/servers/0/controllers/65536", R"({"operationRate": {"ccPercentage": 10}})", 404, 69633},
        {"/servers/0/controllers/1a", R"({"operationRate": {"ccPercentage": 10}})", 404, 69633},
    };
    for (const Case& c : cases) {
        expectStatus(full("PUT", c.path, c.body), c.http, c.code);
    }
    // The body is a valid one, so the 403 comes from the session and not from the values.
    expectStatus(readOnly("PUT", "/servers/0/controllers/0", R"({"operationRate": {"ccPercentage": 10}})"),
                 403, 5062);
    // Checked once after the loop: a single write by one of the cases above is enough to fail it,
    // though it does not tell which case sent it.
    EXPECT_TRUE(sentWith("dcmd=0x01020200").empty());
}

// The write's status: 116 is a success whose description is its status-code
// text; a status without a status code answers code 1, never 0.
TEST_F(BKSettingsE2E, PropertiesWriteStatuses)
{
    // Makes the simulator answer the next such command of controller 0 with status 116. With
    // count=1 the failure is used up by one command, so it must be set again before each request
    // that is to fail.
    ASSERT_EQ(0, control("fail 0 0x01020200 116 count=1"));
    const HttpResponse reboot =
        full("PUT", "/servers/0/controllers/0", R"({"operationRate": {"bgiPercentage": 20}})");
    expectStatus(reboot, 200, 0);
    EXPECT_EQ("0x1100A", textOf(parse(reboot)["status"][0]["description"]));

    ASSERT_EQ(0, control("fail 0 0x01020200 9999 count=1"));
    expectStatus(full("PUT", "/servers/0/controllers/0", R"({"operationRate": {"bgiPercentage": 20}})"), 400,
                 1);
    // Status 5 has a status code of its own: 0x11005, which is 69632 + 5 = 69637 in decimal.
    ASSERT_EQ(0, control("fail 0 0x01020200 5 count=1"));
    expectStatus(full("PUT", "/servers/0/controllers/0", R"({"operationRate": {"bgiPercentage": 20}})"), 400,
                 69637);
    // The failed writes count as well: each of the three requests reached the controller, and it
    // was the answer that differed.
    EXPECT_EQ(3u, sentWith("dcmd=0x01020200").size());
}

// Request bodies of the wrong shape answer 400 {2, "Invalid Input"} and change nothing.
TEST_F(BKSettingsE2E, BodiesOfTheWrongShapeAreRefused)
{
    // One or two bad bodies for each resource that changes something. The flag given as true shows
    // that perfCollectionEnabled is a number, 0 or 1, and no boolean.
    struct Case {
        const char* method;
        const char* path;
        const char* body;
    } cases[] = {
        {"PUT", "/servers/0/controllers/0", R"({"operationRate": 5})"},
        {"PUT", "/servers/0/controllers/0", R"({"abortConsistencyCheckOnError": 1})"},
        {"POST", "/bk/controller/0/cacheableLogicalDrives", R"({})"},
        {"POST", "/bk/controller/0/cacheableLogicalDrives", R"({"ldList": 3})"},
        {"POST", "/servers/0/bk/controllers/0/operations/fw-flash", R"({"parameters": {"id": 101}})"},
        {"POST", "/servers/0/bk/controllers/0/operations/fw-flash", R"({})"},
        {"POST", "/pzk/controller/1", R"({"modifiableProperties": {"perfCollectionEnabled": true}})"},
        {"POST", "/pzk/controller/1", R"({})"},
    };
    for (const Case& c : cases) {
        expectStatus(full(c.method, c.path, c.body), 400, 2);
    }
    // The commands that the resources above would send if they went on in spite of the body. The
    // space in "cmd=1/3 " keeps longer numbers such as 1/30 from matching.
    for (const char* change : {"dcmd=0x01020200", "dcmd=0x03100100", "cmd=1/3 ", "dcmd=0x01170500"}) {
        EXPECT_TRUE(sentWith(change).empty()) << change;
    }
}

// A controller the server does not have is no controller index: these reads
// answer it as one past 16 bits, before any read.
TEST_F(BKSettingsE2E, AMissingControllerIsAnsweredAsOnePastSixteenBits)
{
    for (const char* path :
         {"/bk/controller/%/cacheableLogicalDrives", "/pzk/controller/%/flashUtilization"}) {
        // The % stands for the controller id and is replaced by 9, which the fixture does not
        // have, and then by 65536, the first value that needs more than 16 bits.
        std::string missing = path;
        missing.replace(missing.find('%'), 1, "9");
        std::string past = path;
        past.replace(past.find('%'), 1, "65536");
        const HttpResponse absent = full("GET", missing);
        const HttpResponse beyond = full("GET", past);
        EXPECT_EQ(beyond.status, absent.status) << missing;
        EXPECT_EQ(statusCode(beyond), statusCode(absent)) << missing;
    }
    // The comparison above would also hold if both ids were answered wrongly in the same way, so
    // the actual answers are pinned too. The two resources differ: one says 404 with code 1, the
    // other 200 with code 12.
    expectStatus(full("GET", "/bk/controller/9/cacheableLogicalDrives"), 404, 1);
    expectStatus(full("GET", "/pzk/controller/9/flashUtilization"), 200, 12);
}

// --- Controller clock -------------------------------------------------------

TEST_F(BKSettingsE2E, ClockAnswersInProcessRequestsOnly)
{
    for (const char* method : {"GET", "POST"}) {
        // The first letter of the method chooses the resource: GET reads with getTime and POST
        // writes with setTime.
        const HttpResponse answer = full(method, std::string("/servers/0/controllers/0/") +
                                                     (method[0] == 'G' ? "getTime" : "setTime"));
        EXPECT_EQ(400, answer.status) << method;
        // The refusal may have no body, only white space, or an empty object. npos stands for the
        // first two cases.
        const std::size_t text = answer.body.find_first_not_of(" \r\n");
        EXPECT_TRUE(text == std::string::npos || answer.body.compare(text, 2, "{}") == 0) << answer.body;
    }
    // Even the read must not reach the controller, so the trace may hold no command at all, not
    // just no clock write.
    EXPECT_TRUE(sentSince().empty());
}

// The probe plugin turns each of these GETs into an in-process request of its own. The path names
// the controller, then get or set, then whose rights are used: the monitor's or those of the
// calling session. The probe's answer wraps the inner one as "childStatus" and "child", and that
// is where a refusal shows.
TEST_F(BKSettingsE2E, MonitorAndFullAccessSetTheClockAndReadOnlySessionsCannot)
{
    // A fixed clock makes the first reading predictable: the year 2020 is reported as 20, since
    // the controller counts from 2000.
    ASSERT_EQ(0, control("clock 0 pin 2020-01-02T03:04:05"));
    json::Object before = parse(full("GET", "/servers/0/clockprobe/0/get/caller"));
    EXPECT_EQ(200, numberOf(before["childStatus"]));
    EXPECT_EQ(20, numberOf(before["child"]["year"]));
    EXPECT_EQ((std::vector<std::string>{"year", "month", "day", "hour", "min", "second", "status"}),
              memberNames(before["child"]));

    json::Object refused = parse(readOnly("GET", "/servers/0/clockprobe/0/set/caller"));
    EXPECT_EQ(403, numberOf(refused["childStatus"]));
    EXPECT_EQ(5062, numberOf(refused["child"]["status"][0]["code"]));
    EXPECT_TRUE(sentWith("dcmd=0x01080102").empty());
    // The same session that was refused the set may still read the clock.
    json::Object readable = parse(readOnly("GET", "/servers/0/clockprobe/0/get/caller"));
    EXPECT_EQ(200, numberOf(readable["childStatus"]));

    // The server's host and this test share a clock, so the local time taken here is what the
    // controller should show after the sets.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (const char* as : {"monitor", "caller"}) {
        json::Object set = parse(full("GET", std::string("/servers/0/clockprobe/0/set/") + as));
        EXPECT_EQ(200, numberOf(set["childStatus"])) << as;
        EXPECT_EQ(0, numberOf(set["child"]["status"][0]["code"])) << as;
    }
    // One write for the monitor and one for the full-access caller; the refused read-only set
    // above added none.
    EXPECT_EQ(2u, sentWith("dcmd=0x01080102").size());

    // A failed set answers the command failure; a controller id past 16 bits is no controller.
    ASSERT_EQ(0, control("fail 0 0x01080102 5 count=1"));
    json::Object failed = parse(full("GET", "/servers/0/clockprobe/0/set/monitor"));
    EXPECT_EQ(500, numberOf(failed["childStatus"]));
    EXPECT_EQ(69637, numberOf(failed["child"]["status"][0]["code"]));
    // 65536 cut to 16 bits would be 0, and the clock of controller 0 would be set instead.
    json::Object wrapped = parse(full("GET", "/servers/0/clockprobe/65536/set/monitor"));
    EXPECT_EQ(404, numberOf(wrapped["childStatus"]));
    EXPECT_EQ(69633, numberOf(wrapped["child"]["status"][0]["code"]));
    // The third write is the one made to fail; the request for 65536 sent nothing.
    EXPECT_EQ(3u, sentWith("dcmd=0x01080102").size());
    json::Object after = parse(full("GET", "/servers/0/clockprobe/0/get/monitor"));
    EXPECT_EQ(200, numberOf(after["childStatus"]));
    // tm_year counts from 1900 and the controller from 2000: for 2025, 125 + 1900 - 2000 = 25.
    // tm_mon starts at 0, hence the 1 added below. Day and time are left out because they move on
    // while the test runs.
    EXPECT_EQ(local.tm_year + 1900 - 2000, numberOf(after["child"]["year"]));
    EXPECT_EQ(local.tm_mon + 1, numberOf(after["child"]["month"]));
}

// The controller document shows the controller clock with its calendar year
// (the controller keeps the year less 2000). The clock's reading may come from
// the cache of an earlier test, so only its form and year are checked here.
TEST_F(BKSettingsE2E, ControllerDocumentShowsTheClockWithItsCalendarYear)
{
    json::Object properties = controllerProperties("0");
    const std::string clock = textOf(properties["currentFWDateTime"]);
    // The first group catches the year in full. A clock shown without the 2000 added would have
    // two digits there and fail the match.
    static const std::regex form("(20[0-9][0-9])-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(clock, match, form)) << clock;
    EXPECT_GE(std::stoi(match[1].str()), 2020) << clock;
}

// The clock is set in process only: a batch, whose sub-requests get what the
// same request from outside gets, sets no clock, whatever the session.
TEST_F(BKSettingsE2E, ABatchSetsNoClock)
{
    // The sub-request names its resource by the public path, so the prefix that request() adds for
    // direct calls has to be written into the batch.
    const std::string batch = std::string(R"({"requests": [{"uri": ")") + E2EServer::URI_PREFIX +
                              R"(/servers/0/controllers/0/setTime", "verb": "POST",
                                  "header": {"contentType": "application/json"}, "body": {}}]})";
    // This direct refusal is the reference that the batch's inner answers are compared with below.
    const HttpResponse direct = full("POST", "/servers/0/controllers/0/setTime", "{}");
    EXPECT_EQ(400, direct.status) << direct.body;
    for (bool fullAccess : {true, false}) {
        const HttpResponse answer = fullAccess ? full("POST", "/servers/0/batch", batch)
                                               : readOnly("POST", "/servers/0/batch", batch);
        // The batch as a whole succeeds; the refusal of its sub-request shows only inside
        // "responses".
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object body = parse(answer);
        const json::Array& responses = body["responses"];
        ASSERT_EQ(1u, responses.Size());
        // The empty body of the direct request's refusal.
        EXPECT_EQ(parse(direct), responses[0]["response"]["body"].CastTo<json::Object>()) << answer.body;
    }
    EXPECT_TRUE(sentWith("dcmd=0x01080102").empty());
}

// --- Cacheable logical drives -------------------------------------------------

TEST_F(BKSettingsE2E, CacheableDrivesOfAControllerWithoutVirtualDrives)
{
    for (bool fullAccess : {true, false}) {
        const std::string path = "/bk/controller/0/cacheableLogicalDrives";
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"uri", "status", "cachableLogicalDrives"}),
                  memberNames(document));
        // The member is spelled without the e that the path has. Clients read it under this name,
        // so the spelling is pinned as it is.
        EXPECT_EQ(0u, static_cast<const json::Array&>(document["cachableLogicalDrives"]).Size());
        EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/summary", textOf(document["uri"]["root"]));
    }
    // An id that is no number and one past 16 bits get the same answer.
    expectStatus(full("GET", "/bk/controller/x1/cacheableLogicalDrives"), 404, 1);
    expectStatus(full("GET", "/bk/controller/65536/cacheableLogicalDrives"), 404, 1);
}

// Controller 0 has no virtual drive: the empty list is the one it can be
// given; ids of drives it does not have are refused with nothing sent.
TEST_F(BKSettingsE2E, CachingSendsTheListItWasGiven)
{
    const HttpResponse answer = full("POST", "/bk/controller/0/cacheableLogicalDrives", R"({"ldList": []})");
    expectStatus(answer, 200, 0);
    EXPECT_EQ((std::vector<std::string>{"uri", "status"}), memberNames(parse(answer)));
    const std::vector<std::string> sent = sentWith("dcmd=0x03100100");
    ASSERT_EQ(1u, sent.size());
    // The record is 11 bytes long and starts with that length, 0x0B. With an empty list zeros
    // follow it.
    EXPECT_NE(std::string::npos, sent[0].find(" len=11 ")) << sent[0];
    EXPECT_NE(std::string::npos, sent[0].find("data=0B0000000000000000")) << sent[0];

    // Moves the start of the trace past the write just made, so that the check at the end of the
    // test sees only what the refused requests sent.
    m_traceBefore = e2e::readFile(s_trace);
    // Fractions are refused like unknown ids and not cut to a whole number: 0.9 and -0.5 would
    // both become 0.
    for (const char* list : {"[0, 3, 7]", "[200]", "[-0.5]", "[0.9]"}) {
        expectStatus(full("POST", "/bk/controller/0/cacheableLogicalDrives",
                          std::string(R"({"ldList": )") + list + "}"),
                     400, 69633);
    }
    expectStatus(full("POST", "/bk/controller/0/cacheableLogicalDrives", R"({"ldList": [2.9, "5"]})"), 400,
                 69633);
    // 256 is the first id that no longer fits into a byte; cut to one it would become 0.
    expectStatus(full("POST", "/bk/controller/0/cacheableLogicalDrives", R"({"ldList": [256]})"), 400, 69633);
    // The POST reports a controller past 16 bits with 69633, while the GET of the same resource
    // reports it with code 1.
    expectStatus(full("POST", "/bk/controller/65536/cacheableLogicalDrives", R"({"ldList": [1]})"), 404,
                 69633);
    expectStatus(readOnly("POST", "/bk/controller/0/cacheableLogicalDrives", R"({"ldList": [1]})"), 403,
                 5062);
    EXPECT_TRUE(sentWith("dcmd=0x03100100").empty());
}

// --- Firmware flash -------------------------------------------------------------

TEST_F(BKSettingsE2E, FlashThroughTheGenericControllerReplacesTheApplicationVersion)
{
    const std::string path = upload("0000000101", firmwareImage("51.0.0-0101"));
    // The refusal must come before the upload is touched: the same file is flashed by the next
    // request.
    expectStatus(readOnly("POST", "/servers/0/controllers/0/operations/fw-flash", flashBody("0000000101")),
                 403, 5062);
    EXPECT_TRUE(exists(path));

    const HttpResponse answer =
        full("POST", "/servers/0/controllers/0/operations/fw-flash", flashBody("0000000101"));
    expectStatus(answer, 200, 0);
    // A flash that succeeds uses up its upload.
    EXPECT_FALSE(exists(path));
    // The whole image of 1024 bytes goes to the controller in a single command.
    EXPECT_EQ(1u, sentWith("cmd=1/3 len=1024").size());
    EXPECT_TRUE(sentWith("cmd=1/26").empty()) << "a controller that resets itself is not reset";
    // The version is read right after the flash, so a controller document kept from before it
    // would fail here.
    EXPECT_EQ("51.0.0-0101", appVersion("0"));

    // The same image again is flashed and answered 33044.
    upload("0000000102", firmwareImage("51.0.0-0101"));
    // Code 33044 comes with HTTP 200, and this time through the family path: the request succeeded
    // although the version did not change.
    expectStatus(full("POST", "/servers/0/bk/controllers/0/operations/fw-flash", flashBody("0000000102")),
                 200, 33044);
    EXPECT_EQ(2u, sentWith("cmd=1/3 len=1024").size());
}

// The upload must outlive every failure, so that the client can try again without sending the file
// once more. The refusals come first and the flash that fails on the controller last, because only
// that one leaves a command in the trace.
TEST_F(BKSettingsE2E, FlashRefusalsAndTheUploadedFile)
{
    // A file that is no image is kept (once removed without a word), with why.
    const std::string unsignedImage = upload("0000000201", firmwareImage("52.0.0", false));
    expectStatus(full("POST", "/servers/0/bk/controllers/0/operations/fw-flash", flashBody("0000000201")),
                 400, 5002);
    EXPECT_TRUE(exists(unsignedImage));

    // An id no upload has is the client's (once 500 {1}).
    expectStatus(full("POST", "/servers/0/bk/controllers/0/operations/fw-flash", flashBody("0000000299")),
                 404, 69634);
    // A valid image, shared by the rest of the test: it has to survive the bad controller id as
    // well as the failed flash.
    const std::string kept = upload("0000000202", firmwareImage("52.0.0"));
    // An id that is not all digits gets 69633, while the well-formed id that no upload has got
    // 69634 above.
    expectStatus(full("POST", "/servers/0/bk/controllers/0/operations/fw-flash", flashBody("12a")), 404,
                 69633);
    expectStatus(full("POST", "/servers/0/bk/controllers/65536/operations/fw-flash", flashBody("0000000202")),
                 404, 69633);
    EXPECT_TRUE(exists(kept));
    // Has to stand before the failing flash below, which does send the command.
    EXPECT_TRUE(sentWith("cmd=1/3").empty());

    // A flash the library answers 105: success first, then the status; the
    // upload is kept (once removed without a word).
    ASSERT_EQ(0, control("fail 0 1/3 105 count=1"));
    const HttpResponse interrupted =
        full("POST", "/servers/0/bk/controllers/0/operations/fw-flash", flashBody("0000000202"));
    EXPECT_EQ(500, interrupted.status) << interrupted.body;
    json::Object body = parse(interrupted);
    // Two entries, so both are read here instead of through expectStatus(), which would see only
    // the leading 0 and miss the 105.
    EXPECT_EQ(0, numberOf(body["status"][0]["code"]));
    EXPECT_EQ(105, numberOf(body["status"][1]["code"]));
    EXPECT_TRUE(exists(kept));
}

// The counterpart of controller 0, for which the test above expects no reset command. Both
// behaviours come from the hardware fixture, so a change of controllers 0 or 2 there affects these
// two tests.
TEST_F(BKSettingsE2E, AControllerThatDoesNotResetItselfIsReset)
{
    upload("0000000301", firmwareImage("53.0.0-0301"));
    expectStatus(full("POST", "/servers/0/bk/controllers/2/operations/fw-flash", flashBody("0000000301")),
                 200, 0);
    EXPECT_EQ(1u, sentWith("cmd=1/26").size());
    EXPECT_EQ("53.0.0-0301", appVersion("2"));
}

// --- Flash-cache variant ----------------------------------------------------------

TEST_F(BKSettingsE2E, PerformanceCollectionDecidesTheCacheState)
{
    const std::string on = R"({"modifiableProperties": {"perfCollectionEnabled": 1}})";
    const std::string off = R"({"modifiableProperties": {"perfCollectionEnabled": 0}})";
    // Sent first, while collection is still as the fixture has it, so a switch that got through
    // would show in the trace check below.
    expectStatus(readOnly("POST", "/pzk/controller/1", on), 403, 5062);
    // This resource reports a bad value with HTTP 200 and puts the failure into the status code
    // alone.
    expectStatus(
        full("POST", "/pzk/controller/1", R"({"modifiableProperties": {"perfCollectionEnabled": 2}})"), 200,
        69633);
    EXPECT_TRUE(sentWith("dcmd=0x01170500").empty());

    const HttpResponse started = full("POST", "/pzk/controller/1", on);
    expectStatus(started, 200, 0);
    EXPECT_EQ((std::vector<std::string>{"uri", "status"}), memberNames(parse(started)));
    const std::vector<std::string> switched = sentWith("dcmd=0x01170500");
    ASSERT_EQ(1u, switched.size());
    // Pins the whole mailbox of the switch, so a change in any of its bytes is noticed.
    EXPECT_NE(std::string::npos, switched[0].find("mbox=000000000F000600")) << switched[0];

    // Only the switch needs full access; a read-only session may read the result.
    const HttpResponse configured = readOnly("GET", "/pzk/controller/1/cacheUtilization");
    ASSERT_EQ(200, configured.status) << configured.body;
    json::Object document = parse(configured);
    EXPECT_EQ((std::vector<std::string>{"cacheUtilization", "uri", "status"}), memberNames(document));
    EXPECT_EQ("CONFIGURED", textOf(document["cacheUtilization"]["state"]));
    EXPECT_EQ(25, numberOf(document["cacheUtilization"]["used"]["size"]));
    EXPECT_EQ("GB", textOf(document["cacheUtilization"]["used"]["unit"]));
    EXPECT_EQ(100, numberOf(document["cacheUtilization"]["configured"]["size"]));

    // A refused switch answers the library status itself with its status-code text, with 200.
    ASSERT_EQ(0, control("fail 1 0x01170500 5 count=1"));
    const HttpResponse refused = full("POST", "/pzk/controller/1", off);
    // The bare library status 5 is the code here, where the controller's properties PUT answers
    // the same status with 69637. Only the description carries the translated code, 0x11005.
    expectStatus(refused, 200, 5);
    EXPECT_EQ("0x11005", textOf(parse(refused)["status"][0]["description"]));

    // The failure was used up by the request before, so the same body now goes through.
    expectStatus(full("POST", "/pzk/controller/1", off), 200, 0);
    json::Object stopped = parse(readOnly("GET", "/pzk/controller/1/cacheUtilization"));
    EXPECT_EQ("METRICS_NOT_ENABLED", textOf(stopped["cacheUtilization"]["state"]));
    // Without metrics there are no sizes to give, so "used" and "configured" are left out and not
    // shown as 0.
    EXPECT_EQ((std::vector<std::string>{"state"}), memberNames(stopped["cacheUtilization"]));
}

// The state is decided by the hardware of each controller in the fixture, without any request to
// change it first.
TEST_F(BKSettingsE2E, CacheStatesWithoutACache)
{
    struct Case {
        const char* controller;
        const char* state;
    } cases[] = {{"2", "NOT_CONFIGURED"}, {"3", "NO_VALID_DRIVES"}};
    for (const Case& c : cases) {
        json::Object document =
            parse(full("GET", std::string("/pzk/controller/") + c.controller + "/cacheUtilization"));
        EXPECT_EQ(c.state, textOf(document["cacheUtilization"]["state"])) << c.controller;
        EXPECT_EQ((std::vector<std::string>{"state"}), memberNames(document["cacheUtilization"]));
    }
    const HttpResponse notPzk = full("GET", "/pzk/controller/0/cacheUtilization");
    EXPECT_EQ(200, notPzk.status);
    json::Object refused = parse(notPzk);
    // This status entry has a description and no code, so expectStatus() cannot check it.
    EXPECT_EQ((std::vector<std::string>{"description"}), memberNames(refused["status"][0]));
    EXPECT_EQ("operation not supported", textOf(refused["status"][0]["description"]));
    // A bad id gives code 12 with HTTP 200 for both resources, whether it is no number or too
    // large.
    expectStatus(full("GET", "/pzk/controller/abc/cacheUtilization"), 200, 12);
    expectStatus(full("GET", "/pzk/controller/65536/flashUtilization"), 200, 12);
}

TEST_F(BKSettingsE2E, FlashUtilizationRelaysStateUsedAndConfigured)
{
    json::Object configured = parse(readOnly("GET", "/pzk/controller/0/flashUtilization"));
    EXPECT_EQ((std::vector<std::string>{"flashUtilization", "uri", "status"}), memberNames(configured));
    EXPECT_EQ((std::vector<std::string>{"state", "used", "configured"}),
              memberNames(configured["flashUtilization"]));
    // A size with a fraction shows that the value is passed on as it came, neither rounded nor
    // cut.
    EXPECT_EQ(12.5, numberOf(configured["flashUtilization"]["used"]["size"]));
    json::Object notConfigured = parse(readOnly("GET", "/pzk/controller/1/flashUtilization"));
    EXPECT_EQ((std::vector<std::string>{"state"}), memberNames(notConfigured["flashUtilization"]));
    EXPECT_EQ("NOT_CONFIGURED", textOf(notConfigured["flashUtilization"]["state"]));
}

} // namespace
