// Drive-group creation end to end: the real program behind nginx, the
// repository over the controller simulator (fixtures/drive-group-creation-
// hardware.json: two Brimlok controllers of 18 unconfigured drives, the
// first with its configuration in the 288-byte array form, the second in
// the 544-byte form), with a full-access and a read-only session. Each
// test clears the controller's configuration before it creates.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Posts creations of drive groups and virtual drives, then checks the HTTP answer, the bytes of
// the configuration the simulator received, and what later reads show. creation() builds the body
// for a new group, onHole() the body for free space in an existing one. A test that creates starts
// with clear(), because all tests share one server and the same drives. After an accepted
// creation, control("sync") comes before the reads that should show it. Tests of refused requests
// empty the command trace first and then check that no creation command, or no command at all, was
// recorded.
const std::uint32_t ADD_CONFIGURATION = 0x04020000;

// Without the URI prefix, as request paths need it; URIs inside a body add E2EServer::URI_PREFIX
// in front.
std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

// The result includes its JSON quotes, so it can be joined straight into an array. freeSpaceUri()
// below returns its URI without quotes.
std::string driveUri(int controller, int device)
{
    return "\"" + std::string(E2EServer::URI_PREFIX) + controllerPath(controller) + "/physicaldevices/" +
           std::to_string(device) + "\"";
}

// A creation body: `spans` spans of `perSpan` drives from device 8 on,
// `vds` virtual drives of 10 GB, and the given spares.
std::string creation(int controller, const std::string& level, int spans, int perSpan, int vds,
                     const std::vector<int>& spares = {}, int firstDrive = 8)
{
    // Consecutive device ids: 2 spans of 3 drives from device 8 on give 8 to 13. Groups that are
    // to exist together need a firstDrive that keeps their ranges apart.
    std::string drives;
    for (int i = 0; i < spans * perSpan; ++i) {
        drives += (i ? "," : "") + driveUri(controller, firstDrive + i);
    }
    // A span is just an empty object: two spans give [{},{}] beside one flat list of drives. The
    // request thus states the number of spans but not which drive belongs to which.
    std::string spanList;
    for (int s = 0; s < spans; ++s) {
        spanList += s ? ",{}" : "{}";
    }
    std::string virtualDrives;
    for (int v = 0; v < vds; ++v) {
        // The std::string around the separator is needed, since two character pointers cannot be
        // added.
        virtualDrives += std::string(v ? "," : "") + "{\"name\": \"vd" + std::to_string(v) +
                         "\", \"size\": {\"storage\": {\"value\": 10, \"unit\": \"GB\"}},"
                         " \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}";
    }
    std::string spareList;
    for (std::size_t k = 0; k < spares.size(); ++k) {
        spareList +=
            std::string(k ? "," : "") + "{\"physicalDevice\": " + driveUri(controller, spares[k]) + "}";
    }
    // The member name newDrivedriveGroup is part of the request format and is spelled the same way
    // in the hand-written body further down.
    return "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"" + level +
           "\", \"physicalDevices\": [" + drives + "], \"spanDrives\": [" + spanList +
           "]}, \"newVirtualDrives\": [" + virtualDrives + "], \"newSpares\": [" + spareList + "]}]}";
}

// One server serves the whole suite, so a test finds whatever configuration the one before it left
// on a controller.
class DriveGroupCreationE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-dgcreate-XXXXXX";
        // A failed assertion returns from the set-up before startServer().
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/drive-group-creation-hardware.json";
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        // The name stays empty when the set-up returned before making the directory.
        if (!s_dir.empty()) {
            ::rmdir(s_dir.c_str());
        }
    }

    // Returns what the tool printed, which the trace and lastconfig callers evaluate. A failing
    // exit status is recorded as a test failure, but the caller still gets the output and goes on.
    static std::string control(const std::string& line)
    {
        std::string out;
        EXPECT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line, out)) << line << ": " << out;
        return out;
    }

    // An empty configuration on the controller, its events delivered.
    static void clear(int controller)
    {
        // A failed ASSERT here leaves only clear(), not the test that called it.
        const HttpResponse cleared = full("DELETE", controllerPath(controller) + "/configuration");
        ASSERT_EQ(200, cleared.status) << cleared.body;
        control("sync");
    }

    static unsigned addCount()
    {
        // The count covers the trace since it was last emptied, so callers send "trace clear"
        // first. The output has to start with a number, otherwise stoul throws.
        return static_cast<unsigned>(std::stoul(control("trace count 0x04020000")));
    }

    // The last configuration the controller was given, as bytes.
    static std::vector<std::uint8_t> lastConfiguration(int controller)
    {
        // The tests read these bytes as a 32-byte header, then the arrays, then 256 bytes for each
        // logical drive. The header has the number of arrays at 4, the size of one array at 6 and
        // the number of logical drives at 8, each as 16 bits. With one array in the 288-byte form
        // the first logical drive therefore starts at 320, in the 544-byte form at 576.
        return e2e::bytesOfHex(control("lastconfig " + std::to_string(controller)));
    }

    static unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at) { return e2e::u16At(b, at); }

    // Returns a parsed document even after a wrong status, since EXPECT does not stop; the message
    // then carries the path and the body.
    static json::Object getDocument(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << ": " << answer.body;
        return parse(answer);
    }

    static std::string s_dir;
    static std::string s_socket;
};

std::string DriveGroupCreationE2E::s_dir;
std::string DriveGroupCreationE2E::s_socket;

TEST_F(DriveGroupCreationE2E, EveryRaidLevelInBothArrayForms)
{
    // Controller 0 stands for the 288-byte form and controller 1 for the 544-byte form. The
    // largest rows use 2 spans of 4 drives, devices 8 to 15, which fits the 18 drives of a
    // controller.
    struct Case {
        int controller;
        const char* level;
        int spans;
        int perSpan;
        int vds;
        const char* listedLevel;
    } cases[] = {
        {0, "0", 1, 2, 2, "0"},   {0, "1", 1, 2, 1, "1"},   {0, "5", 1, 3, 3, "5"},   {0, "6", 1, 4, 1, "6"},
        {0, "10", 2, 2, 2, "10"}, {0, "50", 2, 3, 1, "50"}, {0, "60", 2, 4, 2, "60"}, {1, "5", 1, 3, 2, "5"},
        {1, "10", 2, 2, 1, "10"}, {1, "60", 2, 4, 1, "60"},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::string("RAID ") + c.level + " on controller " + std::to_string(c.controller);
        // Each row starts again at device 8, so the drives of the previous row must be free first.
        clear(c.controller);
        const HttpResponse created = full("POST", controllerPath(c.controller) + "/drivegroups",
                                          creation(c.controller, c.level, c.spans, c.perSpan, c.vds));
        ASSERT_EQ(200, created.status) << what << ": " << created.body;
        const json::Object answer = parse(created);
        // The answer has no member besides the status; what was created has to be read separately.
        EXPECT_EQ((std::vector<std::string>{"status"}), e2e::memberNames(answer)) << what;
        EXPECT_EQ(0.0, numberOf(answer["status"][0]["code"])) << what;
        EXPECT_EQ("success", textOf(answer["status"][0]["description"])) << what;

        // The configuration sent: one array per span in the controller's form.
        const std::vector<std::uint8_t> sent = lastConfiguration(c.controller);
        // Makes sure the header is complete before its fields are read.
        ASSERT_GE(sent.size(), 32u) << what;
        // RAID 60 over 2 spans is sent as two arrays, yet the list below shows a single drive
        // group.
        EXPECT_EQ(unsigned(c.spans), u16(sent, 4)) << what;
        EXPECT_EQ(c.controller == 0 ? 288u : 544u, u16(sent, 6)) << what;
        EXPECT_EQ(unsigned(c.vds), u16(sent, 8)) << what;

        // The simulator applied it and raised its events: later reads show it.
        control("sync");
        json::Object list = getDocument(controllerPath(c.controller) + "/drivegroups");
        ASSERT_EQ(1.0, numberOf(list["count"])) << what;
        EXPECT_EQ(c.listedLevel, textOf(list["values"][0]["properties"]["raidLevel"])) << what;
        EXPECT_EQ(double(c.vds), numberOf(list["values"][0]["properties"]["virtualDriveCount"])) << what;
        json::Object drives = getDocument(controllerPath(c.controller) + "/virtualdrives");
        EXPECT_EQ(double(c.vds), numberOf(drives["count"])) << what;
    }
}

TEST_F(DriveGroupCreationE2E, ASecondGroupTakesFreeIdsAndSparesAreDedicated)
{
    clear(0);
    // The first group takes drives 8 and 9 and the spare 12. The second starts at 13 and uses 13
    // to 15, so the two requests share no drive.
    HttpResponse created = full("POST", controllerPath(0) + "/drivegroups", creation(0, "1", 1, 2, 2, {12}));
    ASSERT_EQ(200, created.status) << created.body;
    created = full("POST", controllerPath(0) + "/drivegroups", creation(0, "5", 1, 3, 1, {}, 13));
    ASSERT_EQ(200, created.status) << created.body;
    // The second configuration: array reference 1 and target id 2 (the
    // first group holds reference 0 and target ids 0 and 1).
    const std::vector<std::uint8_t> sent = lastConfiguration(0);
    // In the 288-byte form the reference is 10 bytes into the array; in the 544-byte form it is at
    // 12, as the test on controller 1 reads it.
    EXPECT_EQ(1u, u16(sent, 32 + 10));
    EXPECT_EQ(2u, sent.at(32 + 288));

    control("sync");
    json::Object scan = getDocument("/servers/0/controller/0/arrayhelper");
    const json::Array& groups = scan["driveGroup"];
    ASSERT_EQ(2u, groups.Size());
    // A set merges equal ids: had the second group reused id 0 or 1, only two values would be left
    // and the comparison below would fail.
    std::set<double> targets;
    for (const json::UnknownElement& group : groups) {
        for (const json::UnknownElement& ld : static_cast<const json::Array&>(group["logicalDriveInfo"])) {
            targets.insert(numberOf(ld["targetId"]));
            EXPECT_EQ(3.0, numberOf(ld["state"]));
        }
    }
    EXPECT_EQ((std::set<double>{0, 1, 2}), targets);
    // The spare is expected under a span of the first group, which shows that it belongs to that
    // group.
    const json::Array& spares = groups[0]["span"][0]["spares"];
    ASSERT_EQ(1u, spares.Size());
    EXPECT_EQ(12.0, numberOf(spares[0]["deviceId"]));
    json::Object member = getDocument(controllerPath(0) + "/physicaldevices/8");
    EXPECT_EQ("ONLINE", textOf(member["value"]["properties"]["state"])) << e2e::textOf(member["value"]);
}

TEST_F(DriveGroupCreationE2E, ReadOnlySessionIsRefusedAndSendsNothing)
{
    // Empties the trace so that the dump at the end shows this request alone. The dump must be
    // blank, so not even a read may reach the controller.
    control("trace clear");
    const HttpResponse refused =
        readOnly("POST", controllerPath(0) + "/drivegroups", creation(0, "1", 1, 2, 1));
    EXPECT_EQ(403, refused.status);
    const json::Object body = parse(refused);
    EXPECT_EQ(5062.0, numberOf(body["status"][0]["code"]));
    EXPECT_EQ("", control("trace dump"));
}

TEST_F(DriveGroupCreationE2E, BadInputIsRefusedAndNothingIsSent)
{
    clear(0);
    // Comes after clear(), which sends commands of its own.
    control("trace clear");
    // The name has exactly 16 characters, which is already too long. The rest of the body is an
    // ordinary RAID 1 creation, so the name is the only reason to refuse it.
    const std::string longName =
        "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": [" +
        driveUri(0, 8) + "," + driveUri(0, 9) +
        "], \"spanDrives\": [{}]}, \"newVirtualDrives\": [{\"name\": \"a-name-of-16-chr\","
        " \"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}]}]}";
    // The rows show which answer belongs to which mistake. Missing parameters and an unknown drive
    // give 408 with code 1. A missing creation element, a drive or span count the level does not
    // allow, and a long name give 400 with code 2. A controller that is not a number gives 404
    // with code 5002.
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        long status;
        double code; // -1: no status object
    } cases[] = {
        {"no parameters", controllerPath(0) + "/drivegroups", "{}", 408, 1},
        {"no creation element", controllerPath(0) + "/drivegroups", "{\"parameters\": [{}]}", 400, 2},
        {"RAID 5 over 2", controllerPath(0) + "/drivegroups", creation(0, "5", 1, 2, 1), 400, 2},
        {"RAID 1 over 3", controllerPath(0) + "/drivegroups", creation(0, "1", 1, 3, 1), 400, 2},
        {"unknown drive", controllerPath(0) + "/drivegroups", creation(0, "0", 1, 1, 1, {}, 99), 408, 1},
        {"nine spans", controllerPath(0) + "/drivegroups", creation(0, "50", 9, 1, 1), 400, 2},
        {"long name", controllerPath(0) + "/drivegroups", longName, 400, 2},
        {"letters for the controller", "/servers/0/controllers/x/drivegroups", creation(0, "0", 1, 1, 1), 404,
         5002},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = full("POST", c.path, c.body);
        EXPECT_EQ(c.status, answer.status) << c.what << ": " << answer.body;
        const json::Object body = parse(answer);
        if (c.code < 0) {
            EXPECT_TRUE(body.Empty()) << c.what << ": " << answer.body;
        } else {
            EXPECT_EQ(c.code, numberOf(body["status"][0]["code"])) << c.what << ": " << answer.body;
        }
        if (c.status == 400) {
            // The request's to mend: the answer names no source of the server.
            EXPECT_EQ(std::string::npos, answer.body.find("File :")) << c.what << ": " << answer.body;
        }
    }
    // One check for all rows: no refused body led to a configuration being sent.
    EXPECT_EQ(0u, addCount());
}

// The older creation on a free hole: the free space named by its URI.
std::string onHole(const std::string& freeSpace, const std::string& drives)
{
    // An unrelated element stands before the creation, so the server has to find the element by
    // its members and cannot simply take the first.
    return "{\"parameters\": [{\"other\": 1}, {\"freeSpace\": \"" + freeSpace + "\", \"virtualDrives\": [" +
           drives + "]}]}";
}

// The extra text is placed just before the closing brace and so must begin with a comma, as in ",
// \"clusterAccess\": \"EXCLUSIVE\"".
std::string holeDrive(const std::string& name, int gigabytes, const std::string& extra = "")
{
    return "{\"name\": \"" + name + "\", \"size\": {\"storage\": {\"value\": " + std::to_string(gigabytes) +
           ", \"unit\": \"GB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}" + extra + "}";
}

std::string freeSpaceUri(int controller, int group, int hole)
{
    return std::string(E2EServer::URI_PREFIX) + controllerPath(controller) + "/drivegroups/" +
           std::to_string(group) + "/freespaces/" + std::to_string(hole);
}

// Reads eight bytes, low byte first, by shifting them in from the highest down: 00 00 A0 00 00 00
// 00 00 gives 0xA00000, which is 10485760. at() throws if the configuration is too short.
std::uint64_t u64(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = v << 8 | b.at(at + i);
    }
    return v;
}

TEST_F(DriveGroupCreationE2E, FreeHolesAndACreationInOne)
{
    clear(0);
    // Three drives in RAID 5 leave two for data, which the block numbers below depend on. The 10
    // GB virtual drive uses the start of the group, and the rest is the hole.
    ASSERT_EQ(200, full("POST", controllerPath(0) + "/drivegroups", creation(0, "5", 1, 3, 1)).status);
    control("sync");
    const json::Object holes = getDocument("/controller/0/drivegroup/0/freeholes");
    const json::Array& list = holes["driveGroup"];
    ASSERT_EQ(1u, list.Size()) << e2e::textOf(holes["driveGroup"]);
    EXPECT_EQ("5", textOf(list[0]["raidLevel"]));
    EXPECT_EQ("TB", textOf(list[0]["unit"]));

    const HttpResponse created =
        full("POST", "/controller/0/virtualdrives",
             onHole(freeSpaceUri(0, 0, 0), holeDrive("onhole", 20, ", \"clusterAccess\": \"EXCLUSIVE\"")));
    ASSERT_EQ(200, created.status) << created.body;
    const std::vector<std::uint8_t> sent = lastConfiguration(0);
    // Header, one array and one logical drive, 576 bytes: only the new drive is sent, not the one
    // that already exists.
    ASSERT_EQ(32u + 288 + 256, sent.size());
    EXPECT_EQ(1u, u16(sent, 4));
    EXPECT_EQ(288u, u16(sent, 6));
    const std::size_t ld = 32 + 288;
    EXPECT_EQ(1u, sent[ld]);          // target id 0 is the first drive's
    EXPECT_EQ(5u, sent[ld + 32]);     // the group's level
    EXPECT_EQ(3u, sent[ld + 33]);     // and qualifier
    EXPECT_EQ(4u, sent[ld + 25] & 4); // exclusive
    // 10 GB over the two data drives, rounded to 128 blocks: the hole starts there.
    EXPECT_EQ(10485760u, u64(sent, ld + 64));
    // 20 GB over two data drives is 10 GB on each: 10 * 2^30 / 512 = 20971520 blocks. The start
    // above follows the same way from the first drive's 10 GB: 5 * 2^30 / 512 = 10485760.
    EXPECT_EQ(20971520u, u64(sent, ld + 72));

    control("sync");
    EXPECT_EQ(2.0, numberOf(getDocument(controllerPath(0) + "/virtualdrives")["count"]));
}

TEST_F(DriveGroupCreationE2E, ACreationOnAHoleCopiesTheChosenGroupsArraysInTheirForm)
{
    clear(1);
    ASSERT_EQ(200, full("POST", controllerPath(1) + "/drivegroups", creation(1, "0", 1, 1, 1)).status);
    // The second group differs from the first in level and array reference, so the checks below
    // can tell which of them was copied.
    ASSERT_EQ(200, full("POST", controllerPath(1) + "/drivegroups", creation(1, "1", 1, 2, 1, {}, 9)).status);
    control("sync");
    const HttpResponse created =
        full("POST", "/controller/1/virtualdrives", onHole(freeSpaceUri(1, 1, 0), holeDrive("second", 5)));
    ASSERT_EQ(200, created.status) << created.body;
    const std::vector<std::uint8_t> sent = lastConfiguration(1);
    ASSERT_EQ(32u + 544 + 256, sent.size());
    EXPECT_EQ(544u, u16(sent, 6));
    EXPECT_EQ(1u, u16(sent, 32 + 12)) << "the second group's array, not the first of the configuration";
    // The logical drive's own reference, 80 bytes into its record, must name the same array as the
    // one sent with it.
    EXPECT_EQ(1u, u16(sent, 32 + 544 + 80));
    // The level is 1 as in the second group; the first group's would be 0.
    EXPECT_EQ(1u, sent[32 + 544 + 32]);
}

TEST_F(DriveGroupCreationE2E, CreationOnAHoleRefusesBadInputAndReadOnlySessions)
{
    clear(0);
    // The group has to exist so that freeSpaceUri(0, 0, 0) names a real hole; the rows that use it
    // are then refused for their other values.
    ASSERT_EQ(200, full("POST", controllerPath(0) + "/drivegroups", creation(0, "1", 1, 2, 1)).status);
    control("sync");
    // The creation above sent an add command itself. Without this line the count at the end could
    // not be 0.
    control("trace clear");
    const HttpResponse refused =
        readOnly("POST", "/controller/0/virtualdrives", onHole(freeSpaceUri(0, 0, 0), holeDrive("ro", 1)));
    EXPECT_EQ(403, refused.status);
    EXPECT_EQ(5062.0, numberOf(parse(refused)["status"][0]["code"]));
    EXPECT_EQ("", control("trace dump"));

    const std::string prefix = E2EServer::URI_PREFIX;
    // All rows answer 400, and the code tells them apart: 2 for a body that cannot be used, 32 for
    // a well-formed request that needs more room than the hole has. The URI rows each break one
    // part of the address: the controller, the kind of resource, the prefix or the server.
    struct Case {
        const char* what;
        std::string body;
        long status;
        double code;
    } cases[] = {
        {"no free space", "{\"parameters\": [{\"virtualDrives\": []}]}", 400, 2},
        {"another controller's free space", onHole(freeSpaceUri(1, 0, 0), holeDrive("x", 1)), 400, 2},
        {"no free-space URI", onHole(prefix + controllerPath(0) + "/configuration", holeDrive("x", 1)), 400,
         2},
        {"without the URI prefix",
         onHole(controllerPath(0) + "/drivegroups/0/freespaces/0", holeDrive("x", 1)), 400, 2},
        {"another server",
         onHole(prefix + "/servers/10.0.0.9/controllers/0/drivegroups/0/freespaces/0", holeDrive("x", 1)),
         400, 2},
        {"a name of 16", onHole(freeSpaceUri(0, 0, 0), holeDrive("sixteen-letters!", 1)), 400, 2},
        {"too large", onHole(freeSpaceUri(0, 0, 0), holeDrive("huge", 5000)), 400, 32},
        {"a size unit",
         onHole(freeSpaceUri(0, 0, 0), "{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"QB\"}}}"), 400,
         2},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = full("POST", "/controller/0/virtualdrives", c.body);
        EXPECT_EQ(c.status, answer.status) << c.what << ": " << answer.body;
        EXPECT_EQ(c.code, numberOf(parse(answer)["status"][0]["code"])) << c.what << ": " << answer.body;
    }
    EXPECT_EQ(0u, addCount());
}

// A 1E group of three drives: the new drive keeps the group's level, read
// from its first logical drive (the scan's level text "1E" reads as 1).
TEST_F(DriveGroupCreationE2E, ACreationOnAHoleOfARaid1EGroupKeepsItsLevel)
{
    clear(0);
    ASSERT_EQ(200, full("POST", controllerPath(0) + "/drivegroups", creation(0, "1E", 1, 3, 1)).status);
    control("sync");
    const HttpResponse created =
        full("POST", "/controller/0/virtualdrives", onHole(freeSpaceUri(0, 0, 0), holeDrive("mirror", 5)));
    ASSERT_EQ(200, created.status) << created.body;
    const std::vector<std::uint8_t> sent = lastConfiguration(0);
    ASSERT_EQ(32u + 288 + 256, sent.size());
    // The level byte of the logical drive, 32 bytes into its record, where the RAID 5 test finds
    // 5. A level taken from the scan's text would give 1 here instead of 17.
    EXPECT_EQ(17u, sent[32 + 288 + 32]);
    EXPECT_EQ(3u, sent[32 + 288 + 36]);
}

// Two creations at once on one controller take different target ids and
// array references: both are accepted.
TEST_F(DriveGroupCreationE2E, ConcurrentCreationsOnOneControllerDoNotCollide)
{
    clear(0);
    HttpResponse first;
    HttpResponse second;
    // The requests use drives 8 and 9 here and 12 and 13 below, so they can clash only over the
    // ids the server assigns.
    std::thread other(
        [&] { first = full("POST", controllerPath(0) + "/drivegroups", creation(0, "1", 1, 2, 2)); });
    second = full("POST", controllerPath(0) + "/drivegroups", creation(0, "1", 1, 2, 2, {}, 12));
    // The other thread writes to first, so it must have finished before first is read.
    other.join();
    EXPECT_EQ(200, first.status) << first.body;
    EXPECT_EQ(200, second.status) << second.body;
    control("sync");
    // Two virtual drives from each request: 2 + 2 = 4.
    EXPECT_EQ(4.0, numberOf(getDocument(controllerPath(0) + "/virtualdrives")["count"]));
}

} // namespace
