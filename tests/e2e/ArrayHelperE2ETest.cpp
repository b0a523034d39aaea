// The array scan end to end: the real program behind nginx with the
// repository over the controller simulator, in a logged-in session with full
// access. Each controller family answers its array-helper document (the
// Brimlok controller, which has foreign drives, in the foreign form); an
// unchanged controller is answered from the document cache without a
// configuration read; a configuration change reaches the next answer
// through the simulator's event and the repository's update counters.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string text(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

// Configuration reads in the simulator's trace: the DCMD and the older form.
bool readsConfiguration(const std::string& trace)
{
    return trace.find("dcmd=0x04010000") != std::string::npos ||
           trace.find("cmd=4/0 ") != std::string::npos ||
           trace.find("dcmd=0x04060300") != std::string::npos || trace.find("cmd=4/5 ") != std::string::npos;
}

class ArrayHelperE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        s_trace = e2e::testHome() + "/array-helper-trace.txt";
        s_socket = e2e::testHome() + "/array-helper-sim.sock";
        e2e::ServerOptions options = sessionOptions();
        options.environment["DROVEX_SIM_TRACE"] = s_trace;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/array-scan-hardware.json";
        startServer(options);
    }

    static HttpResponse get(const std::string& path) { return full("GET", path); }
    static HttpResponse arrayHelper(int controller, const std::string& query = "")
    {
        return get("/servers/0/controller/" + std::to_string(controller) + "/arrayhelper" + query);
    }

    static int control(const std::string& line)
    {
        return e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line);
    }

    static std::string s_trace;
    static std::string s_socket;
};

std::string ArrayHelperE2E::s_trace;
std::string ArrayHelperE2E::s_socket;

TEST_F(ArrayHelperE2E, EveryFamilyAnswersItsDocument)
{
    struct Case {
        int controller;
        std::size_t groups;
        const char* firstLevel;
        bool foreign;
    };
    // BK (with two foreign drives, all foreign configurations read at once),
    // ZQ, GX3 (a mirror over 4 drives, shown as RAID 10 by its manufacturing
    // defaults, and two foreign drives read one configuration at a time), GX2
    // of tests/e2e/fixtures/array-scan-hardware.json.
    for (const Case& c :
         {Case{0, 4, "1", true}, Case{1, 1, "1", false}, Case{2, 2, "10", true}, Case{3, 1, "1", false}}) {
        const HttpResponse answer = arrayHelper(c.controller);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        const json::Array& groups = document["driveGroup"];
        ASSERT_EQ(c.groups, groups.Size()) << answer.body;
        json::Object first = groups[0];
        EXPECT_EQ(c.firstLevel, text(first["raidLevel"])) << c.controller;
        EXPECT_EQ("NATIVE", text(first["locality"])) << c.controller;
        EXPECT_EQ(c.foreign, document.Find("spares") != document.end()) << c.controller;
        EXPECT_EQ(c.foreign, first.Find("physicalDriveCount") == first.end()) << c.controller;
        EXPECT_EQ(E2EServer::URI_PREFIX + std::string("/servers/0/controller/") +
                      std::to_string(c.controller) + "/arrayhelper",
                  text(document["self"]["uri"]));
        json::Object span = static_cast<json::Array&>(first["span"])[0];
        EXPECT_LT(0, numberOf(span["size"]));
    }
    // The GX3 controller counted its foreign configurations and read the first after import.
    const std::string trace = fileText(s_trace);
    EXPECT_NE(std::string::npos, trace.find("GX3 ctrl=0x04000000 cmd=4/3 "));
    EXPECT_NE(std::string::npos, trace.find("GX3 ctrl=0x04000000 cmd=4/5 len=872 param=00"));
}

json::Object group(json::Object& document, std::size_t index)
{
    return static_cast<json::Array&>(document["driveGroup"])[index];
}

std::vector<double> deviceIds(json::Object& span)
{
    std::vector<double> ids;
    for (json::UnknownElement& drive : static_cast<json::Array&>(span["participatingDrives"])) {
        ids.push_back(numberOf(static_cast<json::Object&>(drive)["deviceId"]));
    }
    return ids;
}

// The Brimlok controller of the fixture: arrays 0, 2 and the RAID 10 pair
// 3 and 4 (array 1 was deleted), the foreign pair imported as array 1, in the
// 544-byte array form (the controller reports spanning), drives of 4096-byte
// blocks, locked and foreign-keyed drives, a revertible dedicated spare and
// a global one.
TEST_F(ArrayHelperE2E, BrimlokForeignFormWithSparseAndSpannedArrays)
{
    const HttpResponse answer = arrayHelper(0);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object document = parse(answer);
    // The configuration after import was asked for in the spanning form.
    EXPECT_NE(std::string::npos, fileText(s_trace).find("dcmd=0x04060300 dir=2 len=4 mbox=FF02"));

    json::Object system = group(document, 0);
    EXPECT_EQ("0", text(system["displayValue"]));
    EXPECT_EQ(1, numberOf(system["lockedPhysicalDeviceCount"]));
    EXPECT_EQ(2, numberOf(system["diskCachePolicy"]));
    EXPECT_EQ(1, numberOf(system["dataProtection"]));
    EXPECT_EQ("AUTO", text(system["setting"]["powerSavingPolicy"][0]));
    EXPECT_EQ("MAX", text(system["current"]["powerSavingPolicy"][0]));
    EXPECT_EQ("T10SUPPORT", text(system["powerSavingOptions"][0]));
    EXPECT_TRUE(static_cast<json::Boolean&>(system["allowedSetTransportReady"]).Value());

    json::Object imported = group(document, 1);
    EXPECT_EQ("f1", text(imported["displayValue"]));
    EXPECT_EQ("FOREIGN", text(imported["locality"]));
    EXPECT_EQ(1, numberOf(imported["lockedForeignPhysicalDeviceCount"]));

    json::Object data = group(document, 2);
    EXPECT_EQ("5", text(data["raidLevel"]));
    json::Object dataSpan = static_cast<json::Array&>(data["span"])[0];
    EXPECT_EQ(2, numberOf(dataSpan["arrayRef"]));
    EXPECT_EQ((std::vector<double>{10, 11, 12}), deviceIds(dataSpan));
    EXPECT_EQ(4096, numberOf(dataSpan["blockSize"]));
    json::Object dedicated = static_cast<json::Array&>(dataSpan["spares"])[0];
    EXPECT_EQ(17, numberOf(dedicated["deviceId"]));

    json::Object mirrors = group(document, 3);
    EXPECT_EQ("10", text(mirrors["raidLevel"]));
    json::Array& spans = mirrors["span"];
    ASSERT_EQ(2u, spans.Size());
    json::Object second = spans[1];
    EXPECT_EQ(4, numberOf(second["arrayRef"]));
    EXPECT_EQ((std::vector<double>{15, 16}), deviceIds(second));

    json::Array& spares = document["spares"];
    ASSERT_EQ(2u, spares.Size());
    json::Object revertible = spares[0];
    EXPECT_EQ(17, numberOf(revertible["deviceId"]));
    EXPECT_TRUE(static_cast<json::Boolean&>(revertible["isRevertible"]).Value());
    EXPECT_EQ("/servers/0/controllers/0/driveGroups/2", text(revertible["driveGroups"][0]));
    json::Object global = spares[1];
    EXPECT_EQ(18, numberOf(global["deviceId"]));
    EXPECT_EQ(0u, static_cast<json::Array&>(global["driveGroups"]).Size());
}

// On the Brimlok controller the scan reads the configuration after import,
// which the repository never answers from its own cache: a scan shows in the
// trace.
TEST_F(ArrayHelperE2E, AnUnchangedControllerIsAnsweredFromTheCache)
{
    const HttpResponse first = arrayHelper(0);
    ASSERT_EQ(200, first.status) << first.body;
    const std::string before = fileText(s_trace);
    const HttpResponse second = arrayHelper(0, "?foreign=1");
    EXPECT_EQ(200, second.status);
    EXPECT_EQ(first.body, second.body);
    const std::string after = fileText(s_trace);
    EXPECT_FALSE(readsConfiguration(after.substr(std::min(before.size(), after.size()))));
}

TEST_F(ArrayHelperE2E, ControllerIdsOutsideTheIndexRange)
{
    for (const char* controller : {"65536", "4294967296", "1x"}) {
        const HttpResponse answer = get(std::string("/servers/0/controller/") + controller + "/arrayhelper");
        EXPECT_EQ(404, answer.status) << controller;
        json::Object body = parse(answer);
        EXPECT_EQ(12, numberOf(body["status"][0]["code"])) << answer.body;
    }
}

TEST_F(ArrayHelperE2E, WithoutASessionTheScanIsRefused)
{
    EXPECT_EQ(401, s_server->get("/servers/0/controller/0/arrayhelper").status);
}

// Clearing the GX2 controller's configuration counts a change twice: the
// write marks the configuration read stale, and the simulator's event,
// delivered on its own thread, moves the repository's counters again. Once
// the event is in, the next answer is scanned anew, once.
TEST_F(ArrayHelperE2E, AChangeIsScannedAgainOnce)
{
    ASSERT_EQ(200, arrayHelper(3).status);
    const HttpResponse cleared = full("DELETE", "/servers/0/controllers/3/configuration");
    ASSERT_EQ(200, cleared.status) << cleared.body;
    ASSERT_EQ(0, control("sync 60000"));
    HttpResponse answer;
    std::size_t groups = 1;
    testsupport::waitFor(
        [&] {
            answer = arrayHelper(3);
            if (answer.status != 200) {
                return true;
            }
            json::Object document = parse(answer);
            groups = static_cast<json::Array&>(document["driveGroup"]).Size();
            return groups == 0;
        },
        testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
    ASSERT_EQ(200, answer.status) << answer.body;
    EXPECT_EQ(0u, groups);
    const std::string before = fileText(s_trace);
    const HttpResponse again = arrayHelper(3);
    const std::string after = fileText(s_trace);
    EXPECT_EQ(200, again.status);
    const std::string added = after.substr(std::min(before.size(), after.size()));
    EXPECT_FALSE(readsConfiguration(added)) << added;
}

} // namespace
