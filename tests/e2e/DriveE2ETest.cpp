// Drives end to end: the document of each simulated drive kind, the
// controller's drive list, the lists of the physical-disks list plugin and
// the repository cache behind a repeated drive read; the real program behind
// nginx over the simulator (fixtures/drives-hardware.json), logged in with a
// full-access and a read-only host account.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Reads simulated drives over HTTP and compares JSON members, list counts and the simulator's
// command trace with fixed values. The suite starts one server for all tests and hands it a trace
// file and a control socket in a temporary directory. Requests go through get(), which picks the
// session; control() changes the simulator's state, and the trace shows which commands reached it.
// Because the server and its cache are shared, the trace is compared by counts taken before and
// after a step, and a test that overrides a controller record puts it back.
const std::string C = "/servers/0/controllers/0";
// The fixture's drives in ascending order. The list tests take their expected count from its size,
// so a drive added to the fixture has to be added here too. Enclosure device 30 is left out, as it
// answers 400.
const std::vector<int> DISKS = {8, 9, 10, 11, 12, 13, 14, 15, 16};

// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// Keeps the order in which the object yields its members, so comparing the result with a vector
// checks the order and rules out extra members.
std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> result;
    for (const json::Object::Member& member : object) {
        result.push_back(member.name);
    }
    return result;
}

// The sizes are compared first: with a shorter text the unsigned subtraction would wrap around and
// compare() would throw out_of_range.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool flag(const json::UnknownElement& element)
{
    return static_cast<const json::Boolean&>(element).Value();
}

// The state is static because gtest sets a suite up once, through a static function, while each
// test gets its own fixture object.
class DriveE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        // A writable array, since mkdtemp replaces the X's in place.
        char dir[] = "/tmp/orvik-drives-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        s_trace = s_dir + "/trace.txt";
        // The options are filled completely before startServer() takes them; the simulator finds
        // its hardware, trace and control socket through these entries.
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/drives-hardware.json";
        options.environment["DROVEX_SIM_TRACE"] = s_trace;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        // The base class tears down first, then the files go, and the directory last, because
        // rmdir removes only an empty one.
        SimulatedSessionsTest::TearDownTestSuite();
        std::remove(s_trace.c_str());
        std::remove(s_socket.c_str());
        ::rmdir(s_dir.c_str());
    }

    static HttpResponse get(const std::string& path, bool fullAccess = true)
    {
        return fullAccess ? full("GET", path) : readOnly("GET", path);
    }
    // Each call is a real GET, which the cache test relies on. The check is an EXPECT because
    // ASSERT needs a void function, so after a wrong status the body is still parsed.
    static json::Object properties(int deviceId)
    {
        const HttpResponse answer = get(C + "/physicalDevices/" + std::to_string(deviceId));
        EXPECT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        return document["value"]["properties"];
    }
    // One control line through drovexsim-ctl; its exit status.
    static int control(const std::string& line)
    {
        return e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line);
    }

    static std::string s_dir;
    static std::string s_socket;
    static std::string s_trace;
};

std::string DriveE2E::s_dir;
std::string DriveE2E::s_socket;
std::string DriveE2E::s_trace;

TEST_F(DriveE2E, EveryDiskForBothSessions)
{
    for (int id : DISKS) {
        for (bool full : {true, false}) {
            const HttpResponse answer = get(C + "/physicalDevices/" + std::to_string(id), full);
            ASSERT_EQ(200, answer.status) << id << answer.body;
            json::Object body = parse(answer);
            EXPECT_EQ((std::vector<std::string>{"status", "value"}), names(body));
            EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}),
                      names(static_cast<const json::Object&>(body["value"])));
            // Only the tail is compared; whatever the server puts before "/servers" is not tested
            // here.
            EXPECT_TRUE(
                endsWith(textOf(body["value"]["self"]["uri"]), C + "/physicalDevices/" + std::to_string(id)));
        }
    }
    // The enclosure device has no drive document.
    const HttpResponse enclosure = get(C + "/physicalDevices/30");
    // A device that exists but is no drive gives 400 with its own code, while 70000, beyond the
    // 16-bit range, gives 404.
    EXPECT_EQ(400, enclosure.status);
    EXPECT_EQ(69634, numberOf(parse(enclosure)["status"][0]["code"]));
    EXPECT_EQ(404, get(C + "/physicalDevices/70000").status);
}

TEST_F(DriveE2E, DriveKindsInTheirDocuments)
{
    json::Object sas = properties(8);
    EXPECT_EQ("SAS", textOf(sas["type"]["interface"]));
    EXPECT_EQ("ROTATIONAL", textOf(sas["type"]["media"]));
    EXPECT_EQ("NX0008", textOf(sas["serialNumber"]));
    EXPECT_EQ(30, numberOf(sas["enclosure"]["deviceId"]));
    EXPECT_EQ("SES", textOf(sas["enclosure"]["type"]));
    EXPECT_EQ("512n", textOf(sas["emulation"]["type"]));
    EXPECT_EQ("12G", textOf(sas["maxLinkSpeed"]));

    json::Object sata = properties(9);
    EXPECT_EQ("SATA", textOf(sata["type"]["interface"]));
    EXPECT_EQ("SSD", textOf(sata["type"]["media"]));
    EXPECT_EQ("512e", textOf(sata["emulation"]["type"]));
    // 512e means 512-byte logical sectors on 4096-byte physical ones, so this value has to agree
    // with the emulation type above.
    EXPECT_EQ(4096, numberOf(sata["physicalBlockSize"]));
    EXPECT_EQ("SGPIO", textOf(sata["enclosure"]["type"]));
    EXPECT_EQ("Backplane", textOf(sata["enclosure"]["product"]));

    json::Object locked = properties(10);
    EXPECT_TRUE(flag(locked["security"]["isLocked"]));
    EXPECT_EQ("KEY-SIM-0010", textOf(locked["security"]["keyId"]));

    json::Object nvme = properties(11);
    EXPECT_EQ("PCIe", textOf(nvme["type"]["interface"]));
    EXPECT_EQ("4K", textOf(nvme["emulation"]["type"]));
    EXPECT_EQ("16GT", textOf(nvme["maxLinkSpeed"]));
    // A directly attached drive has directAttached in place of enclosure; Find() returns end() for
    // an absent member.
    EXPECT_NE(nvme.end(), nvme.Find("directAttached"));
    EXPECT_EQ(nvme.end(), nvme.Find("enclosure"));

    json::Object foreign = properties(12);
    EXPECT_TRUE(flag(foreign["isForeign"]));
    EXPECT_NE(foreign.end(), foreign.Find("isForeignImportable"));

    json::Object failed = properties(13);
    EXPECT_EQ("FAILED", textOf(failed["state"]));

    json::Object spunDown = properties(14);
    EXPECT_EQ("SPIN-DOWN", textOf(spunDown["powerState"]));
    // The controller reports temperatures in the drive record: a spun-down
    // drive still shows the record's value.
    EXPECT_EQ(34, numberOf(spunDown["status"]["temperature"]["value"]));

    json::Object bridged = properties(15);
    EXPECT_EQ("SHIMBRG1", textOf(bridged["bridge"]["vendor"]));

    json::Object shielded = properties(16);
    EXPECT_TRUE(flag(shielded["isInShieldState"]));
    // While the shield flag is set the state is present but empty, so a reader cannot rely on the
    // state text alone.
    EXPECT_EQ("", textOf(shielded["state"]));
}

TEST_F(DriveE2E, TheControllersListAndTheEnclosureList)
{
    HttpResponse answer = get(C + "/physicalDevices", false);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    // The list puts its values before the status, whereas the single document above starts with
    // the status.
    EXPECT_EQ((std::vector<std::string>{"values", "status", "count"}), names(body));
    EXPECT_EQ(static_cast<double>(DISKS.size()), numberOf(body["count"]));
    const json::Array& values = body["values"];
    ASSERT_EQ(DISKS.size(), values.Size());
    EXPECT_TRUE(endsWith(textOf(values[0]["self"]["uri"]), C + "/physicalDevices/8"));
    // The members the configuration services read.
    const json::Object& first = values[0]["properties"];
    // Only the presence of these members is checked, not their values.
    for (const char* name : {"state", "isForeign", "isUsable", "exposedAs", "type", "emulation", "size"}) {
        EXPECT_NE(first.end(), first.Find(name)) << name;
    }

    answer = get(C + "/enclosures/30/physicaldevices", false);
    ASSERT_EQ(200, answer.status) << answer.body;
    body = parse(answer);
    // Six drives are in enclosure 30 and two in 252 below; drive 11 is directly attached, so 6 + 2
    // + 1 makes the nine of DISKS.
    EXPECT_EQ(6, numberOf(body["count"]));

    answer = get("/controller/0/physicaldisks");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(static_cast<double>(DISKS.size()), numberOf(parse(answer)["count"]));
    answer = get("/controller/0/physicaldisks/enclosure/252");
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(2u, static_cast<const json::Array&>(parse(answer)["physicalDisks"]).Size());
}

TEST_F(DriveE2E, SupportInformationForOtherPlugins)
{
    const HttpResponse answer = get("/controller/0/physicaldevice/12/support_");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ(12, numberOf(body["deviceId"]));
    // The flags are numbers in this answer, whereas the drive document gives isForeign as a
    // boolean.
    EXPECT_EQ(1, numberOf(body["isForeign"]));
    EXPECT_EQ(1, numberOf(body["sata"]));
    EXPECT_EQ(404, get("/controller/abc/physicaldevice/12/support_").status);
}

TEST_F(DriveE2E, TheExtendedEnclosureListWhereTheControllerOffersIt)
{
    const std::string extendedRead = "dcmd=0x09010000 dir=2 len=";
    const std::string mailbox = "mbox=01";
    // Reads the whole trace anew on each call and counts the lines holding both the command and
    // the mailbox, so the same command with another mailbox is not counted.
    const auto extendedReads = [&]() {
        std::size_t count = 0;
        std::istringstream lines(e2e::readFile(s_trace));
        for (std::string line; std::getline(lines, line);) {
            count += line.find(extendedRead) != std::string::npos && line.find(mailbox) != std::string::npos
                         ? 1
                         : 0;
        }
        return count;
    };
    const std::size_t before = extendedReads();
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x7A4 bit=28 value=1"));
    ASSERT_EQ(0, control("sync"));
    // Only stored here. Its members are checked after the override is undone, so a wrong value
    // cannot leave the bit set for later tests.
    json::Object sas = properties(8);
    // Back to the plain list for the other tests, whatever happened here.
    ASSERT_EQ(0, control("override 0 record=ctrlInfo offset=0x7A4 bit=28 value=0"));
    ASSERT_EQ(0, control("sync"));
    EXPECT_LT(before, extendedReads());
    EXPECT_EQ("SES", textOf(sas["enclosure"]["type"]));
    EXPECT_EQ(2, numberOf(sas["enclosure"]["position"]));
}

TEST_F(DriveE2E, ARepeatedReadComesFromTheCacheUntilAnEvent)
{
    // The mailbox holds the device id as two bytes, low byte first: 8 becomes 0800.
    const std::string drive8 = "dcmd=0x02020000 dir=2 len=512 mbox=0800";
    // Fills the cache if an earlier test has not done so; the count is taken afterwards, so it
    // holds whichever tests ran before.
    properties(8);
    const std::size_t first = occurrences(e2e::readFile(s_trace), drive8);
    properties(8);
    EXPECT_EQ(first, occurrences(e2e::readFile(s_trace), drive8));

    // A drive event makes the cached drive records stale.
    ASSERT_EQ(0, control("event 0 35"));
    ASSERT_EQ(0, control("sync"));
    properties(8);
    // Strictly more than before: the read after the event had to go to the controller again.
    EXPECT_LT(first, occurrences(e2e::readFile(s_trace), drive8));
}

} // namespace
