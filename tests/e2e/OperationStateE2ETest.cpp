// Documents show the state an operation left at once: each row reads its
// documents (so that the server holds the old state), runs one operation
// with the full-access session, waits until the simulator's events reached
// the server (and, for a running operation, lets it advance), then reads each
// document once more and finds the new state, with no second try. The real
// program behind nginx over the simulator (fixtures/operation-state-hardware.json);
// the rows run in order, later rows of a drive going on from earlier ones.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// The paths of controller 0, which the helpers below use unless they are given another prefix. The
// test looks up the second controller's prefix at run time and passes it as the last argument.
const std::string C = "/servers/0/controllers/0";

// The path of a drive's own document: drive(10) gives
// "/servers/0/controllers/0/physicalDevices/10". With the test's Z as the second argument the same
// id names a drive of the other controller, so an id alone does not identify a drive.
std::string drive(int id, const std::string& controller = C)
{
    return controller + "/physicalDevices/" + std::to_string(id);
}

// One path serves two uses: a POST to it runs the operation's actions, and a GET reads the
// operation's document with its state and isAllowed members. The rows therefore use the same
// string as the request's path and as the document to check.
std::string driveOperation(int id, const std::string& name, const std::string& controller = C)
{
    return drive(id, controller) + "/operations/" + name;
}

// The segment is "virtualdrives" in lower case, unlike "physicalDevices" above. The paths are sent
// as spelled here, so the two must not be made alike.
std::string virtualDrive(int id, const std::string& controller = C)
{
    return controller + "/virtualdrives/" + std::to_string(id);
}

std::string virtualDriveOperation(int id, const std::string& name, const std::string& controller = C)
{
    return virtualDrive(id, controller) + "/operations/" + name;
}

// Drive groups are addressed on controller 0 only; unlike the drive helpers this one takes no
// controller, and the rows for Z use no group.
std::string driveGroup(int id)
{
    return C + "/drivegroups/" + std::to_string(id);
}

std::string groupOperation(int id, const std::string& name)
{
    return driveGroup(id) + "/operations/" + name;
}

// The body for a drive's SPARE operation. The spare type is sent for REMOVE as well as for CREATE,
// and is the global one in both.
std::string spare(const std::string& action)
{
    return "{\"action\": \"" + action + "\", \"parameters\": {\"spareType\": \"GLOBAL-HOT-SPARE\"}}";
}

// The body for STATE-CHANGE: the action is START in either direction, and the wanted state,
// OFFLINE or ONLINE, goes into the parameters.
std::string driveState(const std::string& state)
{
    return "{\"action\": \"START\", \"parameters\": {\"state\": \"" + state + "\"}}";
}

// The body of an action without parameters. The name is put between the quotes without escaping,
// so it has to be a plain word such as "PAUSE"; the same holds for the two helpers above.
std::string action(const std::string& name)
{
    return "{\"action\": \"" + name + "\"}";
}

// An element as text: a string as it is, true or false, a whole number, the
// elements of an array joined by ",".
std::string render(const json::UnknownElement& element)
{
    // Booleans and arrays are handled here and the rest is left to textOf, so these two tests have
    // to come before that last return.
    if (element.Is<json::Boolean>()) {
        return element.CastTo<json::Boolean>().Value() ? "true" : "false";
    }
    // Each item is rendered by a call to this function, so [false, true] becomes "false,true", the
    // form in which the rows state isAllowed. An empty array becomes an empty text.
    if (element.Is<json::Array>()) {
        std::string joined;
        for (const json::UnknownElement& item : element.CastTo<json::Array>()) {
            joined += (joined.empty() ? "" : ",") + render(item);
        }
        return joined;
    }
    return textOf(element);
}

// The member found along `members` from the answer's top as text; "<none>"
// when a member on the way is missing or no object.
std::string textAt(const json::Object& top, const std::vector<std::string>& members)
{
    // The pointer walks inside the caller's parsed answer and copies nothing, so `top` has to live
    // until the text is returned.
    const json::Object* object = &top;
    // Stops one short of the end, because only the members on the way must be objects. For
    // {"value", "properties", "state"} the loop enters "value" and "properties", and "state" is
    // looked up below. `members` must not be empty, since back() is called on it.
    for (std::size_t i = 0; i + 1 < members.size(); ++i) {
        const json::Object::const_iterator found = object->Find(members[i]);
        if (found == object->end() || !found->element.Is<json::Object>()) {
            return "<none>";
        }
        object = &found->element.CastTo<json::Object>();
    }
    const json::Object::const_iterator found = object->Find(members.back());
    return found == object->end() ? "<none>" : render(found->element);
}

// One step of a row: an HTTP request of the full-access session, or with
// the verb "SIMULATOR" a control line of the simulator (letting running
// operations advance, say).
struct Request {
    // "POST", "PUT" or "SIMULATOR"; run() compares only with the last and passes any other verb on
    // as the HTTP method.
    std::string verb;
    // The path without the server's URI prefix, or the whole control line when the verb is
    // "SIMULATOR"; the body is then empty and not used.
    std::string path;
    std::string body;
};

Request post(const std::string& path, const std::string& body)
{
    return {"POST", path, body};
}

Request put(const std::string& path, const std::string& body)
{
    return {"PUT", path, body};
}

// Makes a control line a step of its own, as for "tick 3", which ends an operation that an earlier
// row started. Such a row has 0 ticks, because its line has already advanced the simulator.
Request simulator(const std::string& line)
{
    return {"SIMULATOR", line, ""};
}

// A document's member and the text it must show after the step.
struct Shown {
    std::string document;
    // The way from the answer's top to the member, as textAt follows it.
    std::vector<std::string> member;
    std::string expected;
};

struct Row {
    std::string name;
    Request request;
    // With 0 no tick is sent, which suits pauses, stops and changes that take effect at once. Rows
    // that start or resume an operation use 1, so that it is caught under way, short of the four
    // ticks that end it.
    int ticks; // steps the running operations advance after the request
    std::vector<Shown> shown;
};

const std::vector<std::string> STATE = {"value", "properties", "state"};
const std::vector<std::string> ACCESS_POLICY = {"value", "properties", "setting", "accessPolicy"};
const std::vector<std::string> WRITE_POLICY = {"value", "properties", "setting", "writePolicy"};
const std::vector<std::string> READ_POLICY = {"value", "properties", "setting", "readPolicy"};
const std::vector<std::string> ENABLE_BGI = {"value", "properties", "enableBGI"};
const std::vector<std::string> NAME = {"value", "properties", "name"};
const std::vector<std::string> READY_FOR_REMOVAL = {"value", "properties", "isReadyForRemoval"};
const std::vector<std::string> TRANSPORT_READY = {"value", "properties", "isTransportReady"};
// An array of booleans, so the expected text is a joined one and its order counts: after HIDE's
// ENABLE it is "false,true", and after DISABLE "true,false".
const std::vector<std::string> ALLOWED = {"value", "properties", "isAllowed"};
const std::vector<std::string> SSD_CACHING = {"value", "properties", "torvane", "isAssigned"};

// One server and one simulator serve the whole suite, so what a step changes stays changed for the
// steps after it. The helpers are static because they work on that shared server, through the base
// class's full() for requests and control() for the simulator.
class OperationStateE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the accounts there is no full-access session to run the rows with, so no server
        // is started either.
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        // The simulator's hardware has to be named before the two calls below, as both are given
        // these options. The drive ids, groups and sizes in the rows fit this fixture, so a change
        // to one needs a look at the other.
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/operation-state-hardware.json";
        // Comes before the start, since the server is started with the options handed over here. A
        // failure returns from the setup at this line and leaves the server unstarted.
        ASSERT_TRUE(traceSimulator("operation-state", options, ORVIK_E2E_SIM_CTL));
        startServer(options);
    }

    // An answer other than 200 is returned as text, such as "HTTP 404" and the body, in place of
    // being parsed. It equals no expected value, so the check after the step fails with the
    // server's own words in its message.
    static std::string shownText(const Shown& shown)
    {
        const HttpResponse answer = full("GET", shown.document);
        if (answer.status != 200) {
            return "HTTP " + std::to_string(answer.status) + " " + answer.body;
        }
        return textAt(parse(answer), shown.member);
    }

    // Runs the step; the simulator's events have reached the server when it returns.
    static void run(const Request& request, int ticks)
    {
        // Control lines go straight to the simulator and have no HTTP answer to check; their exit
        // code of 0 stands for success.
        if (request.verb == "SIMULATOR") {
            ASSERT_EQ(0, control(request.path)) << request.path;
        } else {
            const HttpResponse answer = full(request.verb, request.path, request.body);
            ASSERT_EQ(200, answer.status) << request.path << " " << request.body << " " << answer.body;
            // The answer carries a result code of its own beside the HTTP status, and the step
            // counts as done only when both are good.
            ASSERT_EQ(0, numberOf(parse(answer)["status"][0]["code"])) << answer.body;
        }
        // Ticks follow the request because they advance operations that are already running; sent
        // before it, they would not move the one it starts.
        if (ticks > 0) {
            ASSERT_EQ(0, control("tick " + std::to_string(ticks)));
        }
        // Has to be the last command, so that it covers the events of the request and of the ticks
        // alike. Without it the next read could overtake an event and show the old state, and the
        // test would fail or pass by timing.
        ASSERT_EQ(0, control("sync"));
    }
};

// A single test holds all the rows because they depend on each other: a rebuild can be paused only
// after the row that started it, and drive 9 goes back online only after it was set offline.
TEST_F(OperationStateE2E, EveryOperationIsShownByTheNextRead)
{
    const std::string rebuild = driveOperation(10, "REBUILD");
    const std::string clear = driveOperation(13, "CLEAR");
    const std::string erase = driveOperation(14, "ERASE");
    // Drive 12 is the source and drive 15 the target. While the copy runs drive 15 shows COPYBACK;
    // at its end 15 is ONLINE and 12 is UNCONFIGURED-GOOD.
    const std::string copyback = driveOperation(12, "COPYBACK");
    // The patrol read is started, paused and stopped on the controller alone. The next path is one
    // drive's view of it, which is only read, to show that the controller's operation reaches the
    // drive's document too.
    const std::string patrol = C + "/operations/PATROL-READ";
    const std::string drivePatrol = driveOperation(8, "PATROL-READ");
    const std::string check = virtualDriveOperation(0, "CONSISTENCY-CHECK");
    const std::string init = virtualDriveOperation(3, "INITIALIZATION");
    const std::string vdErase = virtualDriveOperation(6, "ERASE");
    const std::string hide = virtualDriveOperation(4, "HIDE");
    const std::string expansion = virtualDriveOperation(6, "EXPANSION");
    // The target is named inside the body by its full URI, so the prefix is put in front here,
    // while the request paths go without it. The last piece closes the string and the three
    // objects opened before it.
    const std::string startCopyback = R"({"action": "START", "parameters": {"element": {"uri": ")" +
                                      std::string(e2e::E2EServer::URI_PREFIX) + drive(15) + "\"}}}";
    const std::string startClear = R"({"action": "START", "parameters": {"isDestructive": true}})";
    const std::string startErase = R"({"action": "START", "parameters": {"eraseType": "NORMAL"}})";
    const std::string transportReady =
        R"({"action": "SET", "parameters": {"dedicatedHotSpareTransportMode": "EXCLUSIVE-ONLY"}})";
    // In bytes this is 19531250 * 512 = 10000000000. The expansion runs on the virtual drive whose
    // erase has ended in the rows just before it.
    const std::string grow =
        // A tenth of virtual drive 6's free space of 195312500 blocks: an
        // expansion grows by whole percents of it.
        R"({"action": "START", "parameters": {"newSize": {"storage": {"512blocks": 19531250}}}})";
    // A virtual drive's erase is asked for with the type SIMPLE, a physical drive's with NORMAL,
    // hence two bodies.
    const std::string startVdErase = R"({"action": "START", "parameters": {"eraseType": "SIMPLE"}})";
    // Four ticks run an operation from start to end (opTicks).
    // The fixture's two controllers (a file the simulator cannot read gives its own hardware).
    const std::vector<e2e::ListedController> controllers =
        e2e::listedControllers(full("GET", "/servers/0/sasAddresses"));
    // Ends the test before any row has changed something, as the ids below mean nothing on other
    // hardware.
    ASSERT_EQ(2u, controllers.size());
    // Found by its type and not by a fixed number, so the rows do not rely on the id the server
    // gives this controller.
    std::string Z;
    for (const e2e::ListedController& controller : controllers) {
        if (controller.type == "ZQ") {
            Z = "/servers/0/controllers/" + std::to_string(controller.id);
        }
    }
    // With an empty prefix drive(1, Z) would be "/physicalDevices/1", and each row for this
    // controller would fail with a misleading message.
    ASSERT_FALSE(Z.empty());
    const std::string zqRebuild = driveOperation(1, "REBUILD", Z);
    const std::string zqClear = driveOperation(2, "CLEAR", Z);
    const std::string zqErase = driveOperation(5, "ERASE", Z);
    const std::string zqCheck = virtualDriveOperation(1, "CONSISTENCY-CHECK", Z);
    // Keep the order, and count ticks when adding a row. The rebuild started again gets 1 tick and
    // "tick 3" makes it four, its end. The copyback gets 1, 1 after its resume and 3, five in all,
    // so it also ends in its last row. Each operation is ended or stopped before the next group,
    // because a tick advances whatever is running. A row's expected texts must differ from what
    // the rows before it left.
    const std::vector<Row> rows = {
        // Drive operations.
        {"rebuild started",
         post(rebuild, action("START")),
         1,
         {{rebuild, STATE, "ONGOING"}, {drive(10), STATE, "REBUILD"}}},
        {"rebuild paused", post(rebuild, action("PAUSE")), 0, {{rebuild, STATE, "PAUSED"}}},
        {"rebuild resumed", post(rebuild, action("RESUME")), 1, {{rebuild, STATE, "ONGOING"}}},
        {"rebuild stopped",
         post(rebuild, action("STOP")),
         0,
         {{rebuild, STATE, "NOT-RUNNING"}, {drive(10), STATE, "OFFLINE"}}},
        {"rebuild started again", post(rebuild, action("START")), 1, {{rebuild, STATE, "ONGOING"}}},
        {"rebuild ended",
         simulator("tick 3"),
         0,
         {{rebuild, STATE, "NOT-RUNNING"},
          {drive(10), STATE, "ONLINE"},
          {virtualDrive(1), STATE, "OPTIMAL"}}},
        {"clear started", post(clear, startClear), 1, {{clear, STATE, "ONGOING"}}},
        {"clear stopped", post(clear, action("STOP")), 0, {{clear, STATE, "NOT-RUNNING"}}},
        {"clear started again", post(clear, startClear), 1, {{clear, STATE, "ONGOING"}}},
        {"clear ended", simulator("tick 3"), 0, {{clear, STATE, "NOT-RUNNING"}}},
        {"erase started",
         post(erase, startErase),
         1,
         {{erase, STATE, "ONGOING"}, {erase, ALLOWED, "false,true"}}},
        {"erase stopped", post(erase, action("STOP")), 0, {{erase, STATE, "NOT-RUNNING"}}},
        {"erase started again", post(erase, startErase), 1, {{erase, STATE, "ONGOING"}}},
        {"erase ended", simulator("tick 3"), 0, {{erase, STATE, "NOT-RUNNING"}}},
        {"copyback started",
         post(copyback, startCopyback),
         1,
         {{copyback, STATE, "ONGOING"}, {drive(15), STATE, "COPYBACK"}}},
        {"copyback paused", post(copyback, action("PAUSE")), 0, {{copyback, STATE, "PAUSED"}}},
        {"copyback resumed", post(copyback, action("RESUME")), 1, {{copyback, STATE, "ONGOING"}}},
        {"copyback ended",
         simulator("tick 3"),
         0,
         {{copyback, STATE, "NOT-RUNNING"},
          {drive(12), STATE, "UNCONFIGURED-GOOD"},
          {drive(15), STATE, "ONLINE"}}},
        {"patrol read started",
         post(patrol, action("START")),
         1,
         {{patrol, STATE, "ONGOING"}, {drivePatrol, STATE, "ONGOING"}}},
        {"patrol read paused",
         post(patrol, action("PAUSE")),
         0,
         {{patrol, STATE, "PAUSED"}, {drivePatrol, STATE, "PAUSED"}}},
        {"patrol read resumed",
         post(patrol, action("RESUME")),
         1,
         {{patrol, STATE, "ONGOING"}, {drivePatrol, STATE, "ONGOING"}}},
        {"patrol read stopped",
         post(patrol, action("STOP")),
         0,
         {{patrol, STATE, "NOT-RUNNING"}, {drivePatrol, STATE, "NOT-RUNNING"}}},
        {"patrol read started again", post(patrol, action("START")), 1, {{drivePatrol, STATE, "ONGOING"}}},
        {"patrol read ended",
         simulator("tick 3"),
         0,
         {{patrol, STATE, "NOT-RUNNING"}, {drivePatrol, STATE, "NOT-RUNNING"}}},

        {"global spare made",
         post(driveOperation(21, "SPARE"), spare("CREATE")),
         0,
         {{drive(21), STATE, "GLOBAL-HOT-SPARE"}}},
        {"global spare removed",
         post(driveOperation(21, "SPARE"), spare("REMOVE")),
         0,
         {{drive(21), STATE, "UNCONFIGURED-GOOD"}}},
        {"prepared for removal",
         post(driveOperation(22, "REMOVAL"), action("PREPARE")),
         0,
         {{drive(22), READY_FOR_REMOVAL, "true"}}},
        {"removal undone",
         post(driveOperation(22, "REMOVAL"), action("UNDO")),
         0,
         {{drive(22), READY_FOR_REMOVAL, "false"}}},
        {"member set offline",
         post(driveOperation(9, "STATE-CHANGE"), driveState("OFFLINE")),
         0,
         {{drive(9), STATE, "OFFLINE"}, {virtualDrive(0), STATE, "DEGRADED"}}},
        {"member set online",
         post(driveOperation(9, "STATE-CHANGE"), driveState("ONLINE")),
         0,
         {{drive(9), STATE, "ONLINE"}, {virtualDrive(0), STATE, "OPTIMAL"}}},

        // Virtual-drive operations.
        {"consistency check started", post(check, action("START")), 1, {{check, STATE, "ONGOING"}}},
        {"consistency check paused", post(check, action("PAUSE")), 0, {{check, STATE, "PAUSED"}}},
        {"consistency check resumed", post(check, action("RESUME")), 1, {{check, STATE, "ONGOING"}}},
        {"consistency check stopped", post(check, action("STOP")), 0, {{check, STATE, "NOT-RUNNING"}}},
        {"consistency check started again", post(check, action("START")), 1, {{check, STATE, "ONGOING"}}},
        {"consistency check ended", simulator("tick 3"), 0, {{check, STATE, "NOT-RUNNING"}}},
        {"fast initialization started", post(init, action("FAST")), 1, {{init, STATE, "ONGOING"}}},
        {"initialization stopped", post(init, action("STOP")), 0, {{init, STATE, "NOT-RUNNING"}}},
        {"full initialization started", post(init, action("START")), 1, {{init, STATE, "ONGOING"}}},
        {"initialization ended", simulator("tick 3"), 0, {{init, STATE, "NOT-RUNNING"}}},
        {"virtual drive erase started", post(vdErase, startVdErase), 1, {{vdErase, STATE, "ONGOING"}}},
        {"virtual drive erase stopped", post(vdErase, action("STOP")), 0, {{vdErase, STATE, "NOT-RUNNING"}}},
        {"virtual drive erase started again", post(vdErase, startVdErase), 1, {{vdErase, STATE, "ONGOING"}}},
        {"virtual drive erase ended", simulator("tick 3"), 0, {{vdErase, STATE, "NOT-RUNNING"}}},
        {"expansion started", post(expansion, grow), 1, {{expansion, STATE, "ONGOING"}}},
        {"expansion ended", simulator("tick 3"), 0, {{expansion, STATE, "NOT-RUNNING"}}},
        {"hidden",
         post(hide, action("ENABLE")),
         0,
         {{virtualDrive(4), ACCESS_POLICY, "HIDDEN"}, {hide, ALLOWED, "false,true"}}},
        {"shown again",
         post(hide, action("DISABLE")),
         0,
         {{virtualDrive(4), ACCESS_POLICY, "READ-WRITE"}, {hide, ALLOWED, "true,false"}}},
        // Drive group 4 holds virtual drive 4 alone.
        {"drive group ready for transport",
         post(groupOperation(4, "TRANSPORT-READY"), transportReady),
         0,
         {{driveGroup(4), TRANSPORT_READY, "true"}, {virtualDrive(4), TRANSPORT_READY, "true"}}},
        {"drive group transport ready cleared",
         post(groupOperation(4, "TRANSPORT-READY"), action("CLEAR")),
         0,
         {{driveGroup(4), TRANSPORT_READY, "false"}, {virtualDrive(4), TRANSPORT_READY, "false"}}},
        {"drive group hidden",
         post(groupOperation(4, "HIDE"), action("ENABLE")),
         0,
         {{virtualDrive(4), ACCESS_POLICY, "HIDDEN"}}},
        {"drive group shown again",
         post(groupOperation(4, "HIDE"), action("DISABLE")),
         0,
         {{virtualDrive(4), ACCESS_POLICY, "READ-WRITE"}}},
        {"ssd caching assigned",
         post(virtualDriveOperation(1, "TORVANE"), action("ASSIGN")),
         0,
         {{virtualDrive(1), SSD_CACHING, "true"},
          {virtualDriveOperation(1, "TORVANE"), ALLOWED, "false,true"}}},
        {"ssd caching unassigned",
         post(virtualDriveOperation(1, "TORVANE"), action("UNASSIGN")),
         0,
         {{virtualDrive(1), SSD_CACHING, "false"},
          {virtualDriveOperation(1, "TORVANE"), ALLOWED, "true,false"}}},
        {"access policy changed",
         put(virtualDrive(5), R"({"setting": {"accessPolicy": "READ-ONLY"}})"),
         0,
         {{virtualDrive(5), ACCESS_POLICY, "READ-ONLY"}}},
        {"write policy changed",
         put(virtualDrive(5), R"({"setting": {"writePolicy": "WRITE-BACK"}})"),
         0,
         {{virtualDrive(5), WRITE_POLICY, "WRITE-BACK"}}},
        {"read policy changed",
         put(virtualDrive(5), R"({"setting": {"readPolicy": "NO-READ-AHEAD"}})"),
         0,
         {{virtualDrive(5), READ_POLICY, "NO-READ-AHEAD"}}},
        {"background initialization disabled",
         put(virtualDrive(5), R"({"enableBGI": false})"),
         0,
         {{virtualDrive(5), ENABLE_BGI, "false"}}},
        {"renamed", put(virtualDrive(5), R"({"name": "renamed"})"), 0, {{virtualDrive(5), NAME, "renamed"}}},

        // A controller that reports no drive events (ZQ): its events mark
        // every drive's record in place of the one they name.
        {"ZQ rebuild started",
         post(zqRebuild, action("START")),
         1,
         {{zqRebuild, STATE, "ONGOING"}, {drive(1, Z), STATE, "REBUILD"}}},
        {"ZQ rebuild ended",
         simulator("tick 3"),
         0,
         {{zqRebuild, STATE, "NOT-RUNNING"},
          {drive(1, Z), STATE, "ONLINE"},
          {virtualDrive(0, Z), STATE, "OPTIMAL"}}},
        {"ZQ clear started", post(zqClear, startClear), 1, {{zqClear, STATE, "ONGOING"}}},
        {"ZQ clear stopped", post(zqClear, action("STOP")), 0, {{zqClear, STATE, "NOT-RUNNING"}}},
        {"ZQ erase started", post(zqErase, startErase), 1, {{zqErase, STATE, "ONGOING"}}},
        {"ZQ erase ended", simulator("tick 3"), 0, {{zqErase, STATE, "NOT-RUNNING"}}},
        {"ZQ consistency check started", post(zqCheck, action("START")), 1, {{zqCheck, STATE, "ONGOING"}}},
        {"ZQ consistency check stopped", post(zqCheck, action("STOP")), 0, {{zqCheck, STATE, "NOT-RUNNING"}}},
        {"ZQ member set offline",
         post(driveOperation(4, "STATE-CHANGE", Z), driveState("OFFLINE")),
         0,
         {{drive(4, Z), STATE, "OFFLINE"}, {virtualDrive(1, Z), STATE, "DEGRADED"}}},
        {"ZQ renamed",
         put(virtualDrive(1, Z), R"({"name": "zq-renamed"})"),
         0,
         {{virtualDrive(1, Z), NAME, "zq-renamed"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // These reads also prove that the step made the change: a text that is already the
        // expected one fails here. Only a difference is asked for, so a row does not state the old
        // value.
        for (const Shown& shown : row.shown) {
            EXPECT_NE(shown.expected, shownText(shown)) << shown.document << " before";
        }
        run(row.request, row.ticks);
        // A fatal assertion in run() returns from run() alone, so the loop has to look for it.
        // Later rows build on the state this step should have left, and going on would only add
        // failures that follow from the first.
        if (HasFatalFailure()) {
            return;
        }
        // Each document is read once, without waiting or retrying, since a retry would hide a
        // first answer that was out of date. A mismatch is not fatal, so the remaining documents
        // and rows are still checked.
        for (const Shown& shown : row.shown) {
            EXPECT_EQ(shown.expected, shownText(shown)) << shown.document;
        }
    }
}

} // namespace
