// The controller alarm and the energy pack end to end: the real program
// behind nginx, the repository over the controller simulator with four
// Brimlok controllers (tests/e2e/fixtures/energy-pack-hardware.json):
//   0  alarm enabled,  capacitor module (type 6)
//   1  alarm disabled, battery pack (type 2, one mode, properties with a
//      pattern in bytes 10-31)
//   2  no alarm,       battery pack type 5, sub-type 1, three modes
//   3  no alarm,       no energy pack
//   4  battery pack whose properties read fails with status 3
// Logged-in sessions with full and with read-only access; the simulator's
// trace shows which commands each request sent. A change shows in a later
// GET once the simulator's event has reached the repository, so the tests
// poll a bounded number of times.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Drives the alarm and energy pack resources over HTTP and checks both the JSON answers and the
// commands that reached the simulated controllers. A typical step takes the trace as it stands,
// sends a request, and then searches only the part of the trace written since, using occurrences()
// and sentData(). Changes are confirmed by pollDocument(), because a successful POST can be
// answered before the document shows its effect. One server and one simulator serve the whole
// suite, so a change made by one test is still there for the next. The constants are pieces of
// trace lines to search for.
const char* const BK_LEARN_WRITE = "dcmd=0x05050200";
// Kept apart from the write so that a test can prove a schedule did not also start a learn cycle.
const char* const BK_LEARN_START = "dcmd=0x05040000";

// Counts matches at every position, overlapping ones included: "aa" is found three times in
// "aaaa". The command texts searched for here cannot overlap themselves, so for them this is the
// number of commands.
std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The "data=" hex of the lines that hold `what`, in order.
std::vector<std::string> sentData(const std::string& trace, const std::string& what)
{
    std::vector<std::string> data;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        // A line that names the command but has no data is skipped, so the result can be shorter
        // than the count from occurrences().
        const std::size_t at = line.find(" data=");
        if (line.find(what) != std::string::npos && at != std::string::npos) {
            // Six is the length of " data=" with its leading space. The rest of the line is taken
            // whole, so the hex has to be the last field on it.
            data.push_back(line.substr(at + 6));
        }
    }
    return data;
}

// State carries over between tests when they run in one process, so their order matters. The alarm
// of controller 0 is enabled again by the test that disables it, while the learn interval of
// controller 1 starts at 28 days and is left at 7 by the schedule test; the test that expects 28
// has to come earlier.
class AlarmEnergyPackE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the accounts no server is started and the suite has no sessions to use.
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        // Changes the options, so it has to come before startServer() takes them.
        ASSERT_TRUE(traceSimulator("energypack", options));
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/energy-pack-hardware.json";
        // Fixes the time zone so that the dates in the answers do not depend on the machine's own.
        options.environment["TZ"] = "UTC";
        startServer(options);
    }

    static HttpResponse get(const std::string& path) { return full("GET", path); }
    static HttpResponse post(const std::string& path, const std::string& body)
    {
        return full("POST", path, body);
    }
    // The same request as post() but with the read-only session, for showing that a refusal comes
    // from the session and not from the body.
    static HttpResponse postReadOnly(const std::string& path, const std::string& body)
    {
        return readOnly("POST", path, body);
    }
    static std::string trace() { return e2e::readFile(s_trace); }
    // `before` is an earlier result of trace(). The file grows through the whole suite, so
    // counting in all of it would include commands of earlier requests.
    static std::string traceSince(const std::string& before) { return e2e::readFileSince(s_trace, before); }

    // The document of `path` once `done` holds for it (read again for a minute at most).
    static json::Object pollDocument(const std::string& path,
                                     const std::function<bool(const json::Object&)>& done)
    {
        // Reads once before waiting, so a change that is already visible costs no delay.
        json::Object document = parse(get(path));
        testsupport::waitFor(
            [&] {
                // Tests the document in hand before reading another, so the one that satisfied
                // `done` is the one returned.
                if (done(document)) {
                    return true;
                }
                document = parse(get(path));
                return false;
            },
            testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
        // When the time runs out this is simply the last document read, with no failure reported;
        // callers therefore check the awaited value again.
        return document;
    }

    static json::Object energyPack(int controller)
    {
        const HttpResponse answer =
            get("/servers/0/controllers/" + std::to_string(controller) + "/energypack");
        // An EXPECT does not end the caller: after a failure the error document is still parsed
        // and returned, and the caller's own checks fail as well.
        EXPECT_EQ(200, answer.status) << answer.body;
        return parse(answer);
    }

    // Takes the first status entry, so it suits answers that carry the "status" envelope and not
    // the older alarm document, which has none when it succeeds.
    static double code(const HttpResponse& answer) { return numberOf(parse(answer)["status"][0]["code"]); }
};

// Reads the alarm through the path with servers and through the shorter one, then compares the
// operation descriptors of three controllers. It expects controller 0 to be enabled and controller
// 1 disabled, as the fixture sets them.
TEST_F(AlarmEnergyPackE2E, AlarmResourcesInBothFormsAndTheirDescriptors)
{
    const HttpResponse modern = get("/servers/0/controllers/0/alarm");
    ASSERT_EQ(200, modern.status) << modern.body;
    json::Object document = parse(modern);
    EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
    const std::string self = std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/0/alarm";
    EXPECT_EQ(self, textOf(document["value"]["self"]["uri"]));
    EXPECT_EQ("ALARM", textOf(document["value"]["self"]["type"]));
    EXPECT_TRUE(static_cast<const json::Boolean&>(document["value"]["properties"]["isAvailable"]).Value());
    EXPECT_EQ("ENABLED", textOf(document["value"]["properties"]["state"]));
    EXPECT_EQ(self + "/operations", textOf(document["value"]["uris"]["operations"]));

    const HttpResponse legacy = get("/controller/1/alarm");
    ASSERT_EQ(200, legacy.status) << legacy.body;
    json::Object old = parse(legacy);
    // The older form has no envelope: "alarm" and "uri" stand at the top level.
    EXPECT_TRUE(old.Find("status") == old.end()) << legacy.body;
    EXPECT_EQ("DISABLED", textOf(old["alarm"]["state"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/controller/1", textOf(old["uri"]["controller"]));

    // An absent alarm gives the same 404 and code in both forms, so here the older form does carry
    // a "status".
    for (const char* path : {"/servers/0/controllers/2/alarm", "/controller/2/alarm"}) {
        const HttpResponse absent = get(path);
        EXPECT_EQ(404, absent.status) << path << absent.body;
        EXPECT_EQ(69634, code(absent)) << path;
    }
    // Controller ids above 65535 do not wrap to another controller.
    for (const char* path : {"/servers/0/controllers/65536/alarm", "/servers/0/controllers/65537/energypack",
                             "/servers/0/controllers/99999999999999999999/alarm"}) {
        // Cut to 16 bits, 65536 would become 0 and 65537 would become 1, controllers that have an
        // alarm and a battery pack and would answer 200. The twenty-digit id does not fit in 64
        // bits either. The code differs from the 69634 of a controller that exists without an
        // alarm.
        const HttpResponse wrapped = get(path);
        EXPECT_EQ(404, wrapped.status) << path << wrapped.body;
        EXPECT_EQ(69633, code(wrapped)) << path;
    }

    // isAllowed per controller: enabled, disabled, absent (still 200).
    const std::vector<std::vector<bool>> allowed = {
        {false, true, true, true}, {true, false, true, true}, {false, false, false, false}};
    // The loop index picks both the controller and its row in `allowed`. An enabled alarm refuses
    // only the first action and a disabled one only the second.
    for (int controller = 0; controller < 3; ++controller) {
        const std::string base = "/servers/0/controllers/" + std::to_string(controller) + "/alarm/operations";
        const HttpResponse single = get(base + "/STATE-CHANGE");
        const HttpResponse collection = get(base);
        ASSERT_EQ(200, single.status) << single.body;
        ASSERT_EQ(200, collection.status) << collection.body;
        json::Object one = parse(single);
        json::Object all = parse(collection);
        EXPECT_EQ(1, numberOf(all["count"]));
        // The single descriptor has to equal the collection's one member, so checking the flags of
        // `one` below covers both.
        EXPECT_TRUE(one["value"] == all["values"][0]) << single.body << "\n" << collection.body;
        const json::Array& flags = one["value"]["properties"]["isAllowed"];
        // Stops here on another size, since the loop below indexes four flags.
        ASSERT_EQ(4u, flags.Size());
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(allowed[controller][i], static_cast<const json::Boolean&>(flags[i]).Value())
                << controller << " action " << i;
        }
    }
}

// Disables the alarm, tries requests that have to be refused in that state, and enables it again.
// The refusals for controller 0 rely on the change having been seen first, so the poll cannot be
// moved below them.
TEST_F(AlarmEnergyPackE2E, AlarmStateChangesShowInTheNextReadAndRefusalsSendNoCommand)
{
    const std::string path = "/servers/0/controllers/0/alarm/operations/STATE-CHANGE";
    std::string before = trace();
    const HttpResponse readOnly = postReadOnly(path, R"({"action": "DISABLE"})");
    EXPECT_EQ(403, readOnly.status) << readOnly.body;
    EXPECT_EQ(5062, code(readOnly));
    // The trace has to be entirely empty, reads included: the session is refused before any
    // command goes out.
    EXPECT_EQ("", traceSince(before)) << "a read-only session reached the controller";

    before = trace();
    const HttpResponse disabled = post(path, R"({"action": "DISABLE"})");
    ASSERT_EQ(200, disabled.status) << disabled.body;
    // Exactly one, so a command sent twice fails as well as one not sent.
    EXPECT_EQ(1u, occurrences(traceSince(before), "dcmd=0x01030300"));
    json::Object document = pollDocument("/servers/0/controllers/0/alarm", [](const json::Object& d) {
        return textOf(d["value"]["properties"]["state"]) == "DISABLED";
    });
    EXPECT_EQ("DISABLED", textOf(document["value"]["properties"]["state"]));

    // Refused by state, by name, by a missing alarm: no alarm command.
    struct Refusal {
        int controller;
        const char* body;
        int status;
        double code;
    };
    // The first row repeats a change already made and is refused by state (69636); the second
    // differs only in case and is refused by name (69637). Controller 2 has no alarm, and the last
    // body has no action at all.
    for (const Refusal& refusal :
         {Refusal{0, R"({"action": "DISABLE"})", 400, 69636},
          Refusal{0, R"({"action": "disable"})", 400, 69637}, Refusal{2, R"({"action": "TEST"})", 400, 69636},
          Refusal{0, R"({"parameters": {}})", 400, 1}}) {
        before = trace();
        const HttpResponse refused = post("/servers/0/controllers/" + std::to_string(refusal.controller) +
                                              "/alarm/operations/STATE-CHANGE",
                                          refusal.body);
        EXPECT_EQ(refusal.status, refused.status) << refusal.body << refused.body;
        EXPECT_EQ(refusal.code, code(refused)) << refusal.body;
        // The shortened text matches any command that begins with 0x0103, not just the one that
        // disables. Other commands may appear, unlike in the read-only check above.
        EXPECT_EQ(0u, occurrences(traceSince(before), "dcmd=0x0103")) << refusal.body;
    }

    // Silencing is accepted while the alarm is disabled. Enabling it then restores the state that
    // the first test expects.
    ASSERT_EQ(200, post(path, R"({"action": "SILENCE"})").status);
    ASSERT_EQ(200, post(path, R"({"action": "ENABLE"})").status);
    document = pollDocument("/servers/0/controllers/0/alarm", [](const json::Object& d) {
        return textOf(d["value"]["properties"]["state"]) == "ENABLED";
    });
    EXPECT_EQ("ENABLED", textOf(document["value"]["properties"]["state"]));
}

// Compares which members each kind of pack shows, and then the answers of a controller without
// one. The figures are the fixture's own, so they hold only until a test changes that controller's
// pack.
TEST_F(AlarmEnergyPackE2E, EnergyPackDocumentPerPackType)
{
    json::Object module = energyPack(0);
    // Refers into `module`, which has to stay alive and unmoved while the reference is used.
    json::Object& p0 = module["value"]["properties"];
    EXPECT_EQ("VELQ", textOf(p0["type"]));
    EXPECT_EQ("L5-2501", textOf(p0["FRU"]));
    EXPECT_EQ("VKN-2731", textOf(p0["vknFRU"]));
    ASSERT_EQ(2u, static_cast<const json::Array&>(p0["vpd"]).Size());
    EXPECT_EQ("YXL", textOf(p0["vpd"][0]["type"]));
    EXPECT_EQ("0x12", textOf(p0["vpd"][0]["pcbVersion"]));
    EXPECT_EQ("VELQ", textOf(p0["vpd"][1]["type"]));
    EXPECT_EQ("B1", textOf(p0["vpd"][1]["pcbVersion"]));
    EXPECT_EQ("AUTO", textOf(p0["learnInfo"]["mode"]));
    // The capacitor module leaves these two out altogether, while the battery below has them and
    // lacks "vknFRU" instead.
    EXPECT_TRUE(p0.Find("capacityInfo") == p0.end());
    EXPECT_TRUE(p0.Find("supportedModes") == p0.end());
    EXPECT_EQ(288, numberOf(p0["status"]["packEnergy"]["value"]));

    json::Object battery = energyPack(1);
    json::Object& p1 = battery["value"]["properties"];
    EXPECT_EQ("BBU", textOf(p1["type"]));
    EXPECT_TRUE(p1.Find("vknFRU") == p1.end());
    // A battery without such entries shows an empty list, not a missing member.
    EXPECT_EQ(0u, static_cast<const json::Array&>(p1["vpd"]).Size());
    // A single mode is shown (the list is read whole for a count of 1).
    ASSERT_EQ(1u, static_cast<const json::Array&>(p1["supportedModes"]).Size());
    EXPECT_EQ(45, numberOf(p1["supportedModes"][0]["temperatureRating"]["value"]));
    EXPECT_EQ(1, numberOf(p1["designInfo"]["mode"]["id"]));
    EXPECT_EQ("COMPLETE", textOf(p1["status"]["chargerStatus"]));
    EXPECT_EQ(1215, numberOf(p1["capacityInfo"]["fullChargeCapacity"]["value"]));
    // The interval before any schedule; ScheduleWritesThePropertiesOnceAndTheDocumentShowsThem
    // sets it to 14 and then to 7 days.
    EXPECT_EQ(28, numberOf(p1["learnInfo"]["interval"]["day"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/1",
              textOf(battery["value"]["uris"]["controller"]));
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/1/energypack/operations/LEARN",
              textOf(battery["value"]["uris"]["operations"]));

    json::Object koru = energyPack(2);
    json::Object& p2 = koru["value"]["properties"];
    EXPECT_EQ("Koru-7", textOf(p2["type"]));
    ASSERT_EQ(1u, static_cast<const json::Array&>(p2["vpd"]).Size());
    EXPECT_EQ("Koru6", textOf(p2["vpd"][0]["type"]));
    EXPECT_EQ("2018-11-20T00:00:00", textOf(p2["vpd"][0]["mfgDate"]));
    EXPECT_EQ(3u, static_cast<const json::Array&>(p2["supportedModes"]).Size());

    // A missing pack gives 400 where a missing alarm gives 404, though the code 69634 is the same.
    const HttpResponse none = get("/servers/0/controllers/3/energypack");
    EXPECT_EQ(400, none.status) << none.body;
    EXPECT_EQ(69634, code(none));
    const json::Object noneDocument = parse(none);
    EXPECT_TRUE(noneDocument.Find("value") == noneDocument.end()) << none.body;

    // The LEARN actions are allowed to a session with full access only.
    const std::string descriptor = "/servers/0/controllers/2/energypack/Operations";
    for (const auto& session : {std::make_pair(s_adminCookie, "[true,false,true]"),
                                std::make_pair(s_readerCookie, "[false,false,false]")}) {
        // Sent through the server directly because the cookie changes with each turn, while get()
        // is tied to the full-access session.
        const HttpResponse answer = s_server->request("GET", descriptor, "", {session.first});
        ASSERT_EQ(200, answer.status) << answer.body;
        const json::Object document = parse(answer);
        const json::Array& allowed = document["values"][0]["properties"]["isAllowed"];
        std::string flags;
        for (const json::UnknownElement& flag : allowed) {
            // The first flag is preceded by the opening bracket and later ones by a comma; the
            // closing bracket is added in the comparison. An empty list would give "]" and fail.
            flags += std::string(flags.empty() ? "[" : ",") +
                     (static_cast<const json::Boolean&>(flag).Value() ? "true" : "false");
        }
        EXPECT_EQ(session.second, flags + "]");
    }

    // For the same missing pack the single descriptor answers 404 with code 4, while the
    // collection answers like the document, 400 with 69634.
    const HttpResponse noPackDescriptor = get("/servers/0/controllers/3/energypack/operations/learn");
    EXPECT_EQ(404, noPackDescriptor.status) << noPackDescriptor.body;
    EXPECT_EQ(4, code(noPackDescriptor));
    const HttpResponse noPackCollection = get("/servers/0/controllers/3/energypack/operations");
    EXPECT_EQ(400, noPackCollection.status) << noPackCollection.body;
    EXPECT_EQ(69634, code(noPackCollection));
}

// A failing properties read: the document and the single LEARN descriptor
// answer the mapped code, the collection the command's own status and text.
TEST_F(AlarmEnergyPackE2E, AFailingReadAnswersPerResource)
{
    // A null description means the text is not checked for that row.
    const struct {
        const char* path;
        double code;
        const char* description;
    } rows[] = {{"/servers/0/controllers/4/energypack", 69639, nullptr},
                {"/servers/0/controllers/4/energypack/operations/LEARN", 69639, nullptr},
                {"/servers/0/controllers/4/energypack/Operations", 3, "0x11007"}};
    for (const auto& row : rows) {
        const HttpResponse failed = get(row.path);
        EXPECT_EQ(500, failed.status) << row.path << failed.body;
        json::Object document = parse(failed);
        // "status" is the only member: a failed read leaves no partly filled "value" behind.
        EXPECT_EQ(1u, document.Size()) << failed.body;
        EXPECT_EQ(row.code, numberOf(document["status"][0]["code"])) << row.path;
        if (row.description != nullptr) {
            EXPECT_EQ(row.description, textOf(document["status"][0]["description"]));
        }
    }
    // A schedule sends back properties it has read, so when the read fails nothing may be written;
    // a write at this point would replace bytes whose content is unknown.
    const std::string before = trace();
    const HttpResponse schedule = post("/servers/0/controllers/4/energypack/operations/LEARN",
                                       R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO"}})");
    EXPECT_EQ(500, schedule.status) << schedule.body;
    EXPECT_EQ(69639, code(schedule));
    EXPECT_EQ(0u, occurrences(traceSince(before), BK_LEARN_WRITE));
}

// Checks the bytes of the write as well as the document that follows. A schedule reads the
// properties, changes the requested fields and writes the whole block, so fields the request does
// not name have to survive.
TEST_F(AlarmEnergyPackE2E, ScheduleWritesThePropertiesOnceAndTheDocumentShowsThem)
{
    const std::string learn = "/servers/0/controllers/1/energypack/operations/LEARN";
    std::string before = trace();
    // The mode is given in lower case and accepted, unlike the action names, where "disable" was
    // refused for the alarm.
    const HttpResponse scheduled = post(
        learn,
        R"({"action": "SCHEDULE", "parameters": {"mode": "auto", "interval": {"value": 2, "unit": "WEEK"},
                        "delayInHours": 5, "nextLearnDateTime": "2030-05-06T07:08:09"}})");
    ASSERT_EQ(200, scheduled.status) << scheduled.body;
    const std::string sent = traceSince(before);
    EXPECT_EQ(1u, occurrences(sent, BK_LEARN_WRITE)) << sent;
    EXPECT_EQ(0u, occurrences(sent, BK_LEARN_START)) << sent;
    const std::vector<std::string> data = sentData(sent, BK_LEARN_WRITE);
    ASSERT_EQ(1u, data.size()) << sent;
    // Two hex digits make a byte, so this is a block of 32 bytes. It also protects the substr()
    // calls below, which throw when they start past the end.
    ASSERT_EQ(64u, data[0].size()) << data[0];
    // Bytes 10-31 go back as read; interval two weeks, delay 5, mode AUTO.
    EXPECT_EQ("A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3B4B5", data[0].substr(20));
    // The interval in seconds, lowest byte first: 00 75 12 00 is 0x00127500, or 1209600, which is
    // 14 days of 86400 seconds.
    EXPECT_EQ("00751200", data[0].substr(0, 8));
    // Character 16 is the start of byte 8; 05 00 with the lowest byte first is 5.
    EXPECT_EQ("0500", data[0].substr(16, 4));

    // Waits on the interval because it differs from the stored 28 days; the other fields came in
    // the same write and can be checked once it shows.
    json::Object document = pollDocument("/servers/0/controllers/1/energypack", [](const json::Object& d) {
        return numberOf(d["value"]["properties"]["learnInfo"]["interval"]["day"]) == 14;
    });
    json::Object& info = document["value"]["properties"]["learnInfo"];
    EXPECT_EQ(14, numberOf(info["interval"]["day"]));
    EXPECT_EQ(5, numberOf(info["delayInHours"]));
    EXPECT_EQ("2030-5-6T7:8:9", textOf(info["nextLearnDateTime"]));

    // Two schedules back to back: the second reads what the first wrote.
    before = trace();
    // Sets only the delay, and the next request sets only the interval. There is deliberately no
    // poll between them, so the second has to find the first one's result without waiting for the
    // document to show it.
    ASSERT_EQ(
        200,
        post(learn, R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "delayInHours": 9}})").status);
    ASSERT_EQ(
        200,
        post(
            learn,
            R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "interval": {"value": 1, "unit": "WEEK"}}})")
            .status);
    const std::vector<std::string> writes = sentData(traceSince(before), BK_LEARN_WRITE);
    // Two writes, in the order they were sent, so index 1 is the second request's block.
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ("0900", writes[1].substr(16, 4)) << "the second write lost the first one's delay";
    // One week: 80 3A 09 00 is 0x00093A80, or 604800 seconds. The second request's own change is
    // there beside the delay it had to keep.
    EXPECT_EQ("803A0900", writes[1].substr(0, 8));
}

// Sends bad requests to both paths, which take different bodies: LEARN nests its settings under
// "parameters", while the other path has them beside the action. The rows also fix which status
// and code each path answers with, and these differ for similar mistakes.
TEST_F(AlarmEnergyPackE2E, InvalidLearnRequestsSendNoWriteNorStart)
{
    const std::string learn = "/servers/0/controllers/1/energypack/operations/LEARN";
    const std::string operations = "/servers/0/controllers/1/energypack/Operations";
    struct Row {
        std::string path;
        std::string body;
        int status;
        double code;
    };
    // The values sit outside the usable range on both sides: an interval of 0 or -1, and one of
    // 1e10 weeks, which is 6.048e15 seconds and more than 32 bits can count. A delay of 169 hours
    // is one more than the 168 of a week. The dates lie in 1999 and 2199, and the last row gives a
    // calendar year where a length of time is expected.
    const std::vector<Row> rows = {
        {learn, R"({"action": "STOP"})", 400, 69637},
        {learn, R"({"action": "SCHEDULE", "parameters": {"mode": "WEEKLY"}})", 404, 5002},
        {learn,
         R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "interval": {"value": 0, "unit": "WEEK"}}})",
         400, 5002},
        {learn,
         R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "interval": {"value": 1e10, "unit": "WEEK"}}})",
         400, 5002},
        {learn, R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "delayInHours": 169}})", 400, 5002},
        {learn,
         R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "nextLearnDateTime": "1999-12-31T23:59:59"}})",
         400, 5002},
        {learn,
         R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", "nextLearnDateTime": "2199-01-01T00:00:00"}})",
         400, 5002},
        {learn, R"({"action": "SCHEDULE"})", 400, 5002},
        {operations, R"({"action": "RESET"})", 404, 69637},
        {operations, R"({"action": "SCHEDULE", "mode": "DISABLED"})", 404, 69637},
        {operations, R"({"action": "SCHEDULE", "mode": "AUTO", "interval": {"value": -1, "unit": "WEEK"},
                         "delay": {"year": 0, "month": 0, "day": 0, "hour": 0, "minute": 0, "second": 0}})",
         400, 69637},
        {operations, R"({"action": "SCHEDULE", "mode": "AUTO", "interval": {"value": 1, "unit": "WEEK"},
                         "delay": {"year": 2015, "month": 0, "day": 0, "hour": 0, "minute": 0, "second": 0}})",
         400, 69637},
    };
    for (const Row& row : rows) {
        const std::string before = trace();
        const HttpResponse refused = post(row.path, row.body);
        EXPECT_EQ(row.status, refused.status) << row.body << " " << refused.body;
        EXPECT_EQ(row.code, code(refused)) << row.body;
        const std::string sent = traceSince(before);
        // The sum is zero only when neither command was sent. Reads are allowed, since checking a
        // request may need the present properties.
        EXPECT_EQ(0u, occurrences(sent, BK_LEARN_WRITE) + occurrences(sent, BK_LEARN_START))
            << row.body << sent;
    }
    // START is a valid action that the full-access session uses successfully in the next test, so
    // the 403 can only come from the session.
    for (const std::string& path : {learn, operations}) {
        const std::string before = trace();
        const HttpResponse readOnly = postReadOnly(path, R"({"action": "START"})");
        EXPECT_EQ(403, readOnly.status) << readOnly.body;
        EXPECT_EQ(5062, code(readOnly));
        EXPECT_EQ("", traceSince(before)) << path;
    }
    // This path accepts STOP and answers with an empty document, whereas LEARN refuses the same
    // action with 400 and 69637 in the first row.
    const HttpResponse stop = post(operations, R"({"action": "STOP"})");
    EXPECT_EQ(200, stop.status);
    EXPECT_TRUE(parse(stop).Empty()) << stop.body;
}

// Covers a schedule sent through the path with the flat body on controller 2, and a full learn
// cycle on controller 1.
TEST_F(AlarmEnergyPackE2E, OperationsScheduleStoresTheModeAndALearnCycleRenewsTheCapacity)
{
    const HttpResponse disabled =
        post("/servers/0/controllers/2/energypack/operations", R"({"action": "SCHEDULE",
        "mode": "disabled", "interval": {"value": 3, "unit": "WEEK"},
        "delay": {"year": 0, "month": 0, "day": 7, "hour": 0, "minute": 0, "second": 0}})");
    ASSERT_EQ(200, disabled.status) << disabled.body;
    json::Object document = pollDocument("/servers/0/controllers/2/energypack", [](const json::Object& d) {
        return textOf(d["value"]["properties"]["learnInfo"]["mode"]) == "DISABLED";
    });
    EXPECT_EQ("DISABLED", textOf(document["value"]["properties"]["learnInfo"]["mode"]));
    // Three weeks, shown as 3 x 7 days.
    EXPECT_EQ(21, numberOf(document["value"]["properties"]["learnInfo"]["interval"]["day"]));
    EXPECT_EQ(7, numberOf(document["value"]["properties"]["learnInfo"]["delayInHours"]));

    // The learn cycle ends with its event, which renews the capacity figures.
    const double cycles = numberOf(energyPack(1)["value"]["properties"]["capacityInfo"]["cycleCount"]);
    const HttpResponse started =
        post("/servers/0/controllers/1/energypack/operations/LEARN", R"({"action": "START"})");
    ASSERT_EQ(200, started.status) << started.body;
    // Compares with the count read before the start, not with a fixed number, so earlier cycles do
    // not matter. Waiting for exactly one more means that a cycle counted twice would fail.
    document = pollDocument("/servers/0/controllers/1/energypack", [cycles](const json::Object& d) {
        return numberOf(d["value"]["properties"]["capacityInfo"]["cycleCount"]) == cycles + 1;
    });
    EXPECT_EQ(cycles + 1, numberOf(document["value"]["properties"]["capacityInfo"]["cycleCount"]));
}

} // namespace
