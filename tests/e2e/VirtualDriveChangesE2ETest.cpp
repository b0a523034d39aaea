// Changing virtual drives end to end: the real program behind nginx, the
// repository over the controller simulator (fixtures/
// virtualdrive-changes-hardware.json: a Brimlok controller whose drive 0
// holds the host's operating system, a cached drive, an SSD-cache drive, one
// drive for each change and two foreign drives that would import as a
// mirror), with a full-access and a read-only session.
// The simulator raises the event of each change after the command has
// returned, so a test reads again a bounded number of times until the
// change shows.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const std::string C = "/servers/0/controllers/0";

class VirtualDriveChangesE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-vdchanges-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        s_trace = s_dir + "/trace.txt";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/virtualdrive-changes-hardware.json";
        options.environment["DROVEX_SIM_TRACE"] = s_trace;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        std::remove(s_trace.c_str());
        std::remove(s_socket.c_str());
        ::rmdir(s_dir.c_str());
    }

    static int control(const std::string& line)
    {
        return e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line);
    }

    // Trace lines holding `text`.
    static std::size_t traced(const std::string& text)
    {
        std::size_t count = 0;
        std::istringstream lines(e2e::readFile(s_trace));
        for (std::string line; std::getline(lines, line);) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // The trace lines holding `text`, for failure messages.
    static std::string tracedLines(const std::string& text)
    {
        std::string found;
        std::istringstream lines(e2e::readFile(s_trace));
        for (std::string line; std::getline(lines, line);) {
            found += line.find(text) != std::string::npos ? line + "\n" : "";
        }
        return found;
    }

    // Reads until `seen` holds for the answer, for a minute at most.
    static bool eventually(const std::function<bool()>& seen)
    {
        return testsupport::waitFor(seen, testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
    }

    static json::Object properties(int targetId)
    {
        const HttpResponse answer = full("GET", C + "/virtualdrives/" + std::to_string(targetId));
        if (answer.status != 200) {
            return json::Object();
        }
        json::Object document = parse(answer);
        return document["value"]["properties"];
    }

    static json::Object legacy(int targetId, bool fullAccess = true)
    {
        const std::string path = "/controller/0/logicaldrive/" + std::to_string(targetId);
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        EXPECT_EQ(200, answer.status) << answer.body;
        return parse(answer);
    }

    static std::string s_dir;
    static std::string s_socket;
    static std::string s_trace;
};

std::string VirtualDriveChangesE2E::s_dir;
std::string VirtualDriveChangesE2E::s_socket;
std::string VirtualDriveChangesE2E::s_trace;

const char* const MODIFY = "dcmd=0x03040000";
const char* const DELETE = "dcmd=0x03090000";

TEST_F(VirtualDriveChangesE2E, PutRenamesAndChangesPolicies)
{
    const std::string body = R"({"name": "renamed", "enableBGI": false, "clusterAccess": "EXCLUSIVE",
        "setting": {"writePolicy": "WRITE-BACK", "ioCachePolicy": "CACHED-IO", "accessPolicy": "READ-ONLY"}})";
    const HttpResponse answer = full("PUT", C + "/virtualdrives/2", body);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object status = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(status));
    EXPECT_EQ(0, numberOf(status["status"][0]["code"]));

    json::Object changed;
    ASSERT_TRUE(eventually([&] {
        changed = properties(2);
        return changed.Find("name") != changed.end() && textOf(changed["name"]) == "renamed";
    }));
    EXPECT_FALSE(static_cast<const json::Boolean&>(changed["enableBGI"]).Value());
    EXPECT_EQ("WRITE-BACK", textOf(changed["setting"]["writePolicy"]));
    EXPECT_EQ("READ-AHEAD", textOf(changed["setting"]["readPolicy"]));
    EXPECT_EQ("CACHED-IO", textOf(changed["setting"]["ioCachePolicy"]));
    EXPECT_EQ("READ-ONLY", textOf(changed["setting"]["accessPolicy"]));
    EXPECT_EQ("EXCLUSIVE", textOf(changed["clusterAccess"]));
    // The 32 bytes sent: the name at 4, cache policy 0x65 at 20, read only
    // at 21, the current policy as read at 23, no BGI at 24, the cluster
    // bit at 25.
    EXPECT_EQ(1u, traced(std::string(MODIFY) + " dir=1 len=32 mbox=02000100") +
                      traced(std::string(MODIFY) + " dir=1 len=32 mbox=02000000"))
        << tracedLines(MODIFY);
    EXPECT_EQ(1u, traced("72656E616D6564000000000000000000650200050104")) << tracedLines(MODIFY);
    // The legacy document of the same drive shows the same bytes.
    json::Object detail = legacy(2);
    EXPECT_EQ("renamed", textOf(detail["properties"]["name"]));
    EXPECT_EQ(0x65, numberOf(detail["properties"]["defaultCachePolicy"]));
    EXPECT_EQ(1, numberOf(detail["properties"]["tandrilExclusiveVD"]));
}

TEST_F(VirtualDriveChangesE2E, PutWithNothingToChangeSendsNothing)
{
    const std::size_t before = traced(MODIFY);
    for (const char* body : {"{}", R"({"setting": {}})", R"({"name": "sixteen-letters!"})"}) {
        const HttpResponse answer = full("PUT", C + "/virtualdrives/1", body);
        EXPECT_EQ(400, answer.status) << body;
        json::Object status = parse(answer);
        EXPECT_EQ(2, numberOf(status["status"][0]["code"])) << body;
    }
    EXPECT_EQ(before, traced(MODIFY));
    EXPECT_EQ("data", textOf(properties(1)["name"]));
}

TEST_F(VirtualDriveChangesE2E, ReadOnlySessionChangesNothing)
{
    const std::size_t modified = traced(MODIFY);
    const std::size_t deleted = traced(DELETE);
    const std::size_t propertyWrites = traced("cmd=3/2 ");
    struct Case {
        const char* method;
        std::string path;
        std::string body;
    };
    for (const Case& c :
         {Case{"PUT", C + "/virtualdrives/1", R"({"name": "x"})"},
          Case{"POST", "/controller/0/logicaldrive/5", R"({"name": "x", "writePolicy": "1"})"},
          Case{"DELETE", "/controller/0/logicaldrive/3", ""}}) {
        const HttpResponse answer = readOnly(c.method, c.path, c.body);
        EXPECT_EQ(403, answer.status) << c.method;
        json::Object status = parse(answer);
        EXPECT_EQ(5062, numberOf(status["status"][0]["code"])) << c.method;
    }
    EXPECT_EQ(modified, traced(MODIFY));
    EXPECT_EQ(deleted, traced(DELETE));
    EXPECT_EQ(propertyWrites, traced("cmd=3/2 "));
}

TEST_F(VirtualDriveChangesE2E, LegacyDetailForBothSessions)
{
    for (bool fullAccess : {true, false}) {
        json::Object detail = legacy(1, fullAccess);
        EXPECT_EQ((std::vector<std::string>{"targetId", "userDataBlockSize", "sizeInBlocks",
                                            "tandrilVDExclusiveToPeer", "storage", "size", "params",
                                            "allowedOps", "properties", "additionalProp", "uri", "links",
                                            "physicalDisks", "ldType", "status"}),
                  memberNames(detail));
        EXPECT_EQ(0, numberOf(detail["status"][0]["code"]));
        EXPECT_EQ("data", textOf(detail["properties"]["name"]));
        EXPECT_EQ(512, numberOf(detail["userDataBlockSize"]));
        // Drive 1 is cached and the controller counts cached drives.
        EXPECT_EQ(1, numberOf(detail["additionalProp"]["isCacheEnabled"]));
        EXPECT_EQ(1, numberOf(detail["additionalProp"]["isCached"]));
        EXPECT_EQ(std::string(e2e::E2EServer::URI_PREFIX) + "/controller/0/logicaldrive/1",
                  textOf(detail["uri"]["self"]));
        EXPECT_EQ("TYPE_NORMAL", textOf(detail["ldType"]));
        EXPECT_EQ(fullAccess ? 1 : 0, numberOf(detail["allowedOps"]["deleteLd"]));
        // The size the controller reports, as the virtual-drive document counts it.
        const double blocks = numberOf(properties(1)["size"]["storage"]["512blocks"]);
        EXPECT_LT(0, blocks);
        EXPECT_EQ(blocks, numberOf(detail["sizeInBlocks"]));
        EXPECT_EQ(blocks, numberOf(detail["size"]));
        EXPECT_LT(0, numberOf(detail["storage"]["size"]));
        EXPECT_NE("B", textOf(detail["storage"]["unit"]));
    }
    // The SSD-cache drive lists the cache drives in place of "additionalProp".
    json::Object cache = legacy(4);
    EXPECT_EQ(cache.end(), cache.Find("additionalProp"));
    EXPECT_EQ("TYPE_TORVANE", textOf(cache["ldType"]));
    const json::Array& drives = cache["associatedVirtualDrives"];
    ASSERT_FALSE(drives.Empty());
    EXPECT_EQ(0u, textOf(drives[0]["index"]).find("1, data, "));
    EXPECT_EQ(std::string::npos, textOf(drives[0]["index"]).find(" 0 B")) << textOf(drives[0]["index"]);

    const HttpResponse refused = full("GET", "/controller/0/logicaldrive/x");
    EXPECT_EQ(200, refused.status);
    json::Object status = parse(refused);
    EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(status));
    EXPECT_EQ(69633, numberOf(status["status"][0]["code"]));
    EXPECT_EQ(401, s_server->get("/controller/0/logicaldrive/1").status);
}

TEST_F(VirtualDriveChangesE2E, FlashCachePostRenamesAndSetsTheWritePolicy)
{
    HttpResponse answer =
        full("POST", "/controller/0/logicaldrive/5", R"({"name": "flashed", "writePolicy": "0"})");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"uri", "status"}), memberNames(body));
    EXPECT_EQ(std::string(e2e::E2EServer::URI_PREFIX) + "/summary", textOf(body["uri"]["root"]));
    json::Object detail;
    ASSERT_TRUE(eventually([&] {
        detail = legacy(5);
        return textOf(detail["properties"]["name"]) == "flashed";
    }));
    // Write back cleared, read ahead and adaptive read ahead kept.
    EXPECT_EQ(0x0C, numberOf(detail["properties"]["defaultCachePolicy"]));

    answer = full("POST", "/controller/0/logicaldrive/5", R"({"name": "flashed", "writePolicy": "255"})");
    EXPECT_EQ(400, answer.status);
    body = parse(answer);
    EXPECT_EQ(2, numberOf(body["status"][0]["code"]));
}

TEST_F(VirtualDriveChangesE2E, LegacyDeleteRemovesTheDriveButNeverTheSystemDrive)
{
    // Drive 0 holds the operating system.
    HttpResponse answer = full("DELETE", "/controller/0/logicaldrive/0");
    EXPECT_EQ(200, answer.status);
    json::Object body = parse(answer);
    EXPECT_EQ(69637, numberOf(body["status"][0]["code"]));
    EXPECT_EQ(0u, traced(std::string(DELETE) + " dir=0 len=0 mbox=00"));

    // A failing distribution read refuses the deletion too.
    ASSERT_EQ(0, control("fail 0 1/12 3 count=1"));
    answer = full("DELETE", "/controller/0/logicaldrive/3");
    EXPECT_EQ(200, answer.status);
    body = parse(answer);
    EXPECT_EQ(69637, numberOf(body["status"][0]["code"]));
    EXPECT_EQ(0u, traced(DELETE));

    answer = full("DELETE", "/controller/0/logicaldrive/3");
    ASSERT_EQ(200, answer.status) << answer.body;
    body = parse(answer);
    EXPECT_EQ(0, numberOf(body["status"][0]["code"]));
    EXPECT_EQ(1u, traced(DELETE));
    // Its information record is gone: the drive is not there (the foreign
    // drives would import under the free target id 3, so its document is
    // not asked).
    ASSERT_TRUE(eventually([&] { return full("GET", "/controller/0/logicaldrive/3").status == 404; }));
    ASSERT_TRUE(eventually([&] {
        const HttpResponse list = full("GET", C + "/virtualdrives");
        return list.status == 200 && list.body.find("doomed") == std::string::npos;
    }));
    const HttpResponse everyDrive = full("GET", C + "/virtualdrives2");
    EXPECT_EQ(std::string::npos, everyDrive.body.find("doomed"));
    EXPECT_EQ(200, full("GET", C + "/virtualdrives/0").status);
}

// The drives the SSD cache may cache are those whose document allows it:
// bit 14 of the record's allowed operations (offset 368), to a full-access
// session only. A drive record that cannot be read fails the list as it
// fails the drive's own document.
TEST_F(VirtualDriveChangesE2E, CacheableDrivesAreThoseTheirDocumentsAllow)
{
    const std::string prefix = e2e::E2EServer::URI_PREFIX;
    const std::string path = "/bk/controller/0/cacheableLogicalDrives";
    // The URIs the list gives a session.
    const auto listed = [&](bool fullAccess) {
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        EXPECT_EQ(200, answer.status) << answer.body;
        json::Object list = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"uri", "status", "cachableLogicalDrives"}), memberNames(list));
        std::vector<std::string> uris;
        for (const json::UnknownElement& drive :
             static_cast<const json::Array&>(list["cachableLogicalDrives"])) {
            uris.push_back(textOf(drive["uri"]));
        }
        return uris;
    };
    const std::vector<std::string> before = listed(true);
    for (const char* targetId : {"1", "5"}) {
        ASSERT_EQ(0, control(std::string("override 0 record=ldInfo device=") + targetId +
                             " offset=368 bit=14 value=1"));
    }
    ASSERT_TRUE(
        eventually([&] { return full("GET", path).body.find("logicalDrive/5") != std::string::npos; }));

    json::Object links = parse(full("GET", "/controller/0/logicaldrives"));
    std::vector<std::string> allowed;
    for (const json::UnknownElement& link : static_cast<const json::Array&>(links["logicalDrives"])) {
        const std::string uri = textOf(link["uri"]);
        json::Object detail = legacy(std::stoi(uri.substr(uri.rfind('/') + 1)));
        if (numberOf(detail["allowedOps"]["SSCCacheable"]) == 1) {
            allowed.push_back(uri);
        }
    }
    for (const char* targetId : {"1", "5"}) {
        const std::string uri = prefix + "/controller/0/logicalDrive/" + targetId;
        EXPECT_NE(allowed.end(), std::find(allowed.begin(), allowed.end(), uri)) << uri;
    }
    EXPECT_EQ(allowed, listed(true));
    EXPECT_TRUE(listed(false).empty());

    // Drive 1's record unreadable fails its document, the document of the
    // SSD-cache drive that caches it, and the list for both sessions.
    ASSERT_EQ(0, control("fail 0 ldInfo 3 device=1"));
    ASSERT_EQ(0, control("override 0 record=ldInfo device=1 offset=383 width=1 value=0"));
    ASSERT_TRUE(eventually([&] { return full("GET", path).status == 500; }));
    EXPECT_EQ(500, full("GET", "/controller/0/logicaldrive/4").status);
    for (bool fullAccess : {true, false}) {
        const HttpResponse failed = fullAccess ? full("GET", path) : readOnly("GET", path);
        EXPECT_EQ(500, failed.status);
        json::Object status = parse(failed);
        EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(status));
        EXPECT_EQ(1, numberOf(status["status"][0]["code"]));
        EXPECT_EQ("get LogicalDriveInfo plugin call failed", textOf(status["status"][0]["description"]));
    }
    ASSERT_EQ(0, control("clearfaults"));
    // Each bit back as it was.
    for (const char* targetId : {"1", "5"}) {
        const std::string uri = prefix + "/controller/0/logicalDrive/" + targetId;
        const bool was = std::find(before.begin(), before.end(), uri) != before.end();
        ASSERT_EQ(0, control(std::string("override 0 record=ldInfo device=") + targetId +
                             " offset=368 bit=14 value=" + (was ? "1" : "0")));
    }
    ASSERT_TRUE(eventually([&] {
        const HttpResponse answer = full("GET", path);
        return answer.status == 200 && listed(true) == before;
    }));

    // Caching names drives the controller has: those go as asked (drive 1,
    // the one the SSD cache already caches), one it does not have (200) or
    // a fraction (-0.5 is no drive 0) sends nothing.
    const std::size_t sent = traced("dcmd=0x03100100");
    const HttpResponse cached = full("POST", path, R"({"ldList": [1]})");
    EXPECT_EQ(200, cached.status) << cached.body;
    ASSERT_EQ(sent + 1, traced("dcmd=0x03100100"));
    EXPECT_NE(std::string::npos, tracedLines("dcmd=0x03100100").find("data=0C0000000100000000000001"))
        << tracedLines("dcmd=0x03100100");
    for (const char* list : {"[200]", "[1, 200]", "[5, 200]", "[-0.5]"}) {
        const HttpResponse refused = full("POST", path, std::string(R"({"ldList": )") + list + "}");
        EXPECT_EQ(400, refused.status) << list << " " << refused.body;
    }
    EXPECT_EQ(sent + 1, traced("dcmd=0x03100100"));

    // A controller the server does not have has no list to read: it is
    // answered as a controller index past 16 bits.
    const HttpResponse absent = full("GET", "/bk/controller/9/cacheableLogicalDrives");
    const HttpResponse past = full("GET", "/bk/controller/65536/cacheableLogicalDrives");
    EXPECT_EQ(404, absent.status);
    EXPECT_EQ(past.status, absent.status);
    EXPECT_EQ(textOf(parse(past)["status"][0]["description"]),
              textOf(parse(absent)["status"][0]["description"]));
}

TEST_F(VirtualDriveChangesE2E, MemberDrivesNativeAndForeignForBothSessions)
{
    // Drive 1 is on array 1 (drives 10, 11, 12); "f1" is looked for in the
    // configuration after import, which holds the native drives too.
    for (const char* drive : {"1", "f1"}) {
        for (bool fullAccess : {true, false}) {
            const std::string path = C + "/virtualdrives/" + drive + "/physicalDevices";
            const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
            ASSERT_EQ(200, answer.status) << answer.body;
            json::Object list = parse(answer);
            EXPECT_EQ((std::vector<std::string>{"status", "count", "values"}), memberNames(list));
            EXPECT_EQ(3, numberOf(list["count"]));
            std::vector<double> devices;
            for (const json::UnknownElement& value : static_cast<const json::Array&>(list["values"])) {
                devices.push_back(numberOf(value["properties"]["deviceId"]));
            }
            EXPECT_EQ((std::vector<double>{10, 11, 12}), devices) << drive;
        }
    }
    const HttpResponse missing = full("GET", C + "/virtualdrives/9/physicalDevices");
    EXPECT_EQ(200, missing.status);
    json::Object status = parse(missing);
    EXPECT_EQ(69634, numberOf(status["status"][0]["code"]));
    EXPECT_EQ(404, full("GET", C + "/virtualdrives/f/physicalDevices").status);
}

TEST_F(VirtualDriveChangesE2E, AssociatedDrivesForBothSessions)
{
    struct Case {
        int drive;
        int associated;
    };
    // The SSD-cache drive 4 caches drive 1.
    for (const Case& c : {Case{4, 1}, Case{1, 4}}) {
        for (bool fullAccess : {true, false}) {
            const std::string path = C + "/virtualdrives/" + std::to_string(c.drive) + "/virtualDrives";
            const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
            ASSERT_EQ(200, answer.status) << answer.body;
            json::Object list = parse(answer);
            EXPECT_EQ((std::vector<std::string>{"status", "count", "values"}), memberNames(list));
            ASSERT_EQ(1, numberOf(list["count"])) << c.drive;
            const json::Object element = list["values"][0];
            EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), memberNames(element));
            EXPECT_EQ(c.associated, numberOf(element["properties"]["targetId"]));
            EXPECT_EQ(std::string(e2e::E2EServer::URI_PREFIX) + C + "/virtualdrives/" +
                          std::to_string(c.associated),
                      textOf(element["self"]["uri"]));
        }
    }
    // Drive 2 is neither: an empty object.
    const HttpResponse plain = full("GET", C + "/virtualdrives/2/virtualDrives");
    EXPECT_EQ(200, plain.status);
    EXPECT_TRUE(memberNames(parse(plain)).empty());
}

TEST_F(VirtualDriveChangesE2E, DriveGroupVirtualDrivesNativeAndForeign)
{
    // Group 1 carries drive 1 only.
    for (bool fullAccess : {true, false}) {
        const std::string path = C + "/drivegroups/1/virtualdrives";
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object list = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"values", "status", "count"}), memberNames(list));
        EXPECT_EQ(1, numberOf(list["count"]));
        EXPECT_EQ(std::string(e2e::E2EServer::URI_PREFIX) + C + "/virtualDrives/1",
                  textOf(list["values"][0]["self"]["uri"]));
        EXPECT_EQ("data", textOf(list["values"][0]["properties"]["name"]));
    }

    // The foreign group, as the array scan names it: the mirror the foreign
    // drives would import as, its drive named "f" + target id.
    const HttpResponse scanned = full("GET", "/servers/0/controller/0/arrayhelper");
    ASSERT_EQ(200, scanned.status);
    json::Object scan = parse(scanned);
    std::string foreignGroup;
    double foreignTarget = -1;
    for (const json::UnknownElement& group : static_cast<const json::Array&>(scan["driveGroup"])) {
        const std::string display = textOf(group["displayValue"]);
        if (!display.empty() && display[0] == 'f') {
            foreignGroup = display;
            foreignTarget = numberOf(group["logicalDriveInfo"][0]["targetId"]);
        }
    }
    ASSERT_FALSE(foreignGroup.empty()) << scanned.body;
    const HttpResponse answer = full("GET", C + "/drivegroups/" + foreignGroup + "/virtualdrives");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object list = parse(answer);
    ASSERT_EQ(1, numberOf(list["count"]));
    EXPECT_EQ(std::string(e2e::E2EServer::URI_PREFIX) + C + "/virtualDrives/f" +
                  std::to_string(static_cast<int>(foreignTarget)),
              textOf(list["values"][0]["self"]["uri"]));
    EXPECT_EQ("FOREIGN", textOf(list["values"][0]["properties"]["locality"]));

    // A group the array scan does not list: 400 {2, "invalid Array id "},
    // its virtual drives and its drives alike.
    for (const char* list : {"/virtualdrives", "/physicaldevices"}) {
        const HttpResponse unknown = full("GET", C + "/drivegroups/99" + list);
        EXPECT_EQ(400, unknown.status) << list;
        json::Object status = parse(unknown);
        EXPECT_EQ((std::vector<std::string>{"values", "status"}), memberNames(status)) << list;
        EXPECT_EQ(2, numberOf(status["status"][0]["code"])) << list;
        EXPECT_EQ("invalid Array id ", textOf(status["status"][0]["description"])) << list;
    }
}

TEST_F(VirtualDriveChangesE2E, OlderListsForBothSessions)
{
    const std::string prefix = e2e::E2EServer::URI_PREFIX;
    for (bool fullAccess : {true, false}) {
        HttpResponse answer = fullAccess ? full("GET", "/controller/0/logicaldrives")
                                         : readOnly("GET", "/controller/0/logicaldrives");
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object links = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"logicalDrives", "count", "uri", "status"}), memberNames(links));
        EXPECT_EQ(prefix + "/controller/0/logicalDrive/0", textOf(links["logicalDrives"][0]["uri"]));
        EXPECT_EQ(prefix + "/summary", textOf(links["uri"]["root"]));

        const std::string path = C + "/virtualdrives1";
        answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object list = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"status", "count", "virtualDrives"}), memberNames(list));
        const json::Array& drives = list["virtualDrives"];
        EXPECT_EQ(static_cast<double>(drives.Size()), numberOf(list["count"]));
        EXPECT_EQ(numberOf(links["count"]), numberOf(list["count"]));
        EXPECT_EQ(prefix + C + "/virtualdrives/0", textOf(drives[0]["self"]["uri"]));
        EXPECT_EQ("system", textOf(drives[0]["properties"]["name"]));
    }
}

TEST_F(VirtualDriveChangesE2E, FullListForBothSessions)
{
    for (bool fullAccess : {true, false}) {
        const std::string path = C + "/virtualdrives2";
        const HttpResponse answer = fullAccess ? full("GET", path) : readOnly("GET", path);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object list = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"status", "count", "virtualDrives"}), memberNames(list));
        const json::Array& drives = list["virtualDrives"];
        EXPECT_EQ(static_cast<double>(drives.Size()), numberOf(list["count"]));
        std::vector<std::string> uris;
        for (const json::UnknownElement& element : drives) {
            uris.push_back(textOf(element["self"]["uri"]));
        }
        // (Drive 3 may have been deleted by another test.) Each names the
        // virtual drive's own resource.
        for (int targetId : {0, 1, 2, 4, 5}) {
            const std::string uri =
                std::string(e2e::E2EServer::URI_PREFIX) + C + "/virtualDrives/" + std::to_string(targetId);
            EXPECT_NE(uris.end(), std::find(uris.begin(), uris.end(), uri)) << uri;
        }
        EXPECT_EQ("5", textOf(drives[1]["properties"]["raidLevel"]));
    }
    const HttpResponse refused = full("GET", "/servers/0/controllers/x1/virtualdrives2");
    EXPECT_EQ(404, refused.status);
    json::Object status = parse(refused);
    EXPECT_EQ(12, numberOf(status["status"][0]["code"]));
}

// The controller information cannot be read: each virtual-drive document
// stops where it needs it, and what holds the document answers that read's
// failure, {3, the command table's text}, with what was built before it.
TEST_F(VirtualDriveChangesE2E, UnreadableControllerInformationStopsTheDocuments)
{
    ASSERT_EQ(0, control("fail 0 ctrlInfo 3"));
    // The repository drops its cached record once the override's event is in.
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x5D0 width=2 value=4096"));
    ASSERT_EQ(0, control("sync 60000"));
    const struct {
        std::string path;
        std::vector<std::string> members; // of the answer
        bool stoppedEntry;                // "values" ends with the stopped document
    } cases[] = {
        {C + "/virtualdrives", {"values", "status"}, true},
        {C + "/virtualdrives/1", {"status"}, false},
        {C + "/virtualdrives2", {"status"}, false},
    };
    json::Object stopped;
    for (const auto& c : cases) {
        const HttpResponse answer = full("GET", c.path);
        EXPECT_EQ(500, answer.status) << c.path << " " << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ(c.members, memberNames(document)) << c.path;
        EXPECT_EQ(3, numberOf(document["status"][0]["code"])) << c.path;
        EXPECT_EQ("0x11007", textOf(document["status"][0]["description"])) << c.path;
        if (c.stoppedEntry) {
            const json::Array& values = document["values"];
            ASSERT_EQ(1u, values.Size()) << answer.body;
            stopped = values[0];
        }
    }
    // The entry has no links, and its properties end before the SSD cache.
    EXPECT_EQ((std::vector<std::string>{"self", "properties"}), memberNames(stopped));
    const std::vector<std::string> properties = memberNames(stopped["properties"]);
    ASSERT_FALSE(properties.empty());
    EXPECT_EQ("powerSavingOptions", properties.back());

    // The drive group's list reads the controller information itself first.
    const HttpResponse group = full("GET", C + "/drivegroups/1/virtualdrives");
    EXPECT_EQ(500, group.status);
    json::Object groupList = parse(group);
    EXPECT_EQ(69639, numberOf(groupList["status"][0]["code"]));
    EXPECT_EQ(json::Array(), static_cast<const json::Array&>(groupList["values"]));
    // The drive group's own members list answers that failure as it is.
    const HttpResponse members = full("GET", C + "/drivegroups/1/virtualdrives1");
    EXPECT_EQ(500, members.status);
    EXPECT_EQ(group.body, members.body);

    // The configuration summary holds the list's values as they are.
    const HttpResponse summary = full("GET", C + "/configuration");
    EXPECT_EQ(200, summary.status);
    json::Object configuration = parse(summary);
    const json::Array& held = configuration["value"]["properties"]["virtualDrives"];
    ASSERT_EQ(1u, held.Size());
    EXPECT_EQ(stopped, held[0]);

    control("clearfaults");
    control("overrides 0 clear");
    control("sync 60000");
    EXPECT_EQ(200, full("GET", C + "/virtualdrives/1").status);
}

} // namespace
