// The pinned-cache and SSD-cache operations of a controller end to end: the
// real program behind nginx, the repository over the controller simulator
// with one Brimlok controller (tests/e2e/fixtures/
// controller-cache-security-hardware.json) that holds pinned cache and has
// virtual drives 0 and 1 and the SSD-cache drive 2. Logged-in sessions with
// full and with read-only access; the simulator's trace shows the commands
// and the records each request sent. A change shows in a later GET once the
// simulator's event has reached the repository, so the tests poll a bounded
// number of times.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using Names = std::vector<std::string>;

// Checks two cache operations of one controller from both ends, the HTTP answer and the commands
// the simulator traced. The fixture starts the server once with the trace and control paths in its
// environment; before each test it remembers the trace so far, and sentWith later searches just
// what was added. Changes arrive late, so tests send a request, look at the trace and then poll
// the descriptor. The tests share the controller's state, and a discard or an assignment lasts
// until the suite ends.
const char* const PINNED_DISCARD = "dcmd=0x030D0100";
const char* const SSCD_WRITE = "dcmd=0x03100100";

// Gives the path without the URI prefix, which the answers and the URIs in request bodies do
// carry.
std::string operation(const std::string& name)
{
    return "/servers/0/controllers/0/operations/" + name;
}

// Keeps the order of isAllowed, which the callers compare as a whole vector.
std::vector<bool> flagsOf(json::Object& properties)
{
    std::vector<bool> result;
    const json::Array& array = properties["isAllowed"];
    for (std::size_t i = 0; i < array.Size(); ++i) {
        result.push_back(array[i].CastTo<json::Boolean>().Value());
    }
    return result;
}

Names textsOf(const json::Array& array)
{
    Names result;
    for (std::size_t i = 0; i < array.Size(); ++i) {
        result.push_back(array[i].CastTo<json::String>().Value());
    }
    return result;
}

// Holds the server's temporary paths for the suite and the trace snapshot for the single test.
class ControllerCacheSecurityE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the accounts no session can log in, so the server is not started and the paths
        // stay unset.
        if (!createAccounts()) {
            return;
        }
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X characters.
        char dir[] = "/tmp/orvik-ctrlcache-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_trace = s_dir + "/trace.txt";
        s_socket = s_dir + "/sim.sock";
        e2e::ServerOptions options = sessionOptions();
        // Puts the hardware fixture in the place of the simulator's configuration. This and the
        // two environment entries have to be set before startServer, which takes the options.
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/controller-cache-security-hardware.json";
        options.environment["DROVEX_SIM_TRACE"] = s_trace;
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
    }
    static void TearDownTestSuite()
    {
        // The base class goes first, before the directory is taken apart. The trace is removed
        // ahead of rmdir, since rmdir works on an empty directory only.
        SimulatedSessionsTest::TearDownTestSuite();
        std::remove(s_trace.c_str());
        ::rmdir(s_dir.c_str());
    }
    void SetUp() override
    {
        SimulatedSessionsTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before the trace is read.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Marks where this test's own commands begin.
        m_traceBefore = e2e::readFile(s_trace);
    }

    // The trace lines added since the test began that hold `text`.
    std::vector<std::string> sentWith(const std::string& text) const
    {
        const std::string now = e2e::readFile(s_trace);
        // Relies on the trace only growing: with 100 characters before and 150 now, the last 50
        // are searched. If nothing was added, the stream is empty and so is the result.
        std::istringstream lines(now.size() > m_traceBefore.size() ? now.substr(m_traceBefore.size()) : "");
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    static json::Object get(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value; the body is parsed even after a wrong status.
        EXPECT_EQ(200, answer.status) << path << " " << answer.body;
        return parse(answer);
    }
    // Takes the first status entry, which holds the reason of a refusal.
    static double code(const HttpResponse& answer) { return numberOf(parse(answer)["status"][0]["code"]); }

    // The document of `path` once `done` holds for it (at most 50 tries).
    static json::Object poll(const std::string& path, const std::function<bool(json::Object&)>& done)
    {
        json::Object document = get(path);
        // Fifty waits of 100 ms make about five seconds plus the requests. The last document is
        // returned even if the condition never held, so callers check it again after polling.
        for (int attempt = 0; attempt < 50 && !done(document); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            document = get(path);
        }
        return document;
    }

    static std::string s_dir;
    static std::string s_trace;
    static std::string s_socket;
    std::string m_traceBefore;
};

// The static members need one definition outside the class.
std::string ControllerCacheSecurityE2E::s_dir;
std::string ControllerCacheSecurityE2E::s_trace;
std::string ControllerCacheSecurityE2E::s_socket;

// Names are compared as ordered vectors, so a moved member fails as well as a missing one. The two
// operations differ in where isAllowed stands.
TEST_F(ControllerCacheSecurityE2E, DescriptorsKeepTheirMemberOrders)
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
    };
    const std::string controllerUri = std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0";
    for (Case& c : cases) {
        json::Object document = get(operation(c.name));
        EXPECT_EQ((Names{"status", "value"}), memberNames(document)) << c.name;
        json::Object& value = document["value"];
        EXPECT_EQ(c.top, memberNames(value)) << c.name;
        EXPECT_EQ(c.properties, memberNames(value["properties"])) << c.name;
        EXPECT_EQ(controllerUri, textOf(value["upon"]["uri"])) << c.name;
        EXPECT_EQ("CONTROLLER", textOf(value["upon"]["type"])) << c.name;
    }
    json::Object torvane = get(operation("TORVANE"));
    EXPECT_EQ((Names{"virtualDrives", "maxLimit", "candidateVirtualDrives"}),
              memberNames(torvane["value"]["parameters"]));
}

// Expects 403 with code 5062 for both changes, and an empty trace as the sign that they were
// refused before a command went out.
TEST_F(ControllerCacheSecurityE2E, ReadOnlySessionChangesNothing)
{
    struct Case {
        const char* method;
        const char* name;
        const char* body;
    } cases[] = {
        {"POST", "PINNED-CACHE", R"({"action": "DISCARD"})"},
        {"POST", "TORVANE", R"({"virtualDrives": [], "action": "ASSIGN"})"},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = readOnly(c.method, operation(c.name), c.body);
        EXPECT_EQ(403, answer.status) << c.name;
        EXPECT_EQ(5062, code(answer)) << c.name;
    }
    EXPECT_TRUE(sentWith(PINNED_DISCARD).empty());
    EXPECT_TRUE(sentWith(SSCD_WRITE).empty());
    // The descriptors answer a read-only session.
    EXPECT_EQ(200, readOnly("GET", operation("PINNED-CACHE")).status);
    EXPECT_EQ(200, readOnly("GET", operation("TORVANE")).status);
}

// The misspelt action comes first, while the cache is still pinned, so its refusal cannot be put
// down to there being nothing to discard.
TEST_F(ControllerCacheSecurityE2E, DiscardEndsThePinnedCache)
{
    HttpResponse answer = full("POST", operation("PINNED-CACHE"), R"({"action": "discard"})");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(69637, code(answer));
    EXPECT_TRUE(sentWith(PINNED_DISCARD).empty());

    answer = full("POST", operation("PINNED-CACHE"), R"({"action": "DISCARD"})");
    EXPECT_EQ(200, answer.status) << answer.body;
    const std::vector<std::string> sent = sentWith(PINNED_DISCARD);
    // Exactly one command, and the assertion stops the test before it waits for a change that was
    // never sent.
    ASSERT_EQ(1u, sent.size());
    json::Object descriptor = poll(operation("PINNED-CACHE"), [](json::Object& d) {
        return flagsOf(d["value"]["properties"]) == std::vector<bool>{false};
    });
    EXPECT_EQ(std::vector<bool>{false}, flagsOf(descriptor["value"]["properties"]));
}

// Drive 300 does not exist, and its refusal must leave no write in the trace; drive 1 is then
// assigned and looked for in three places.
TEST_F(ControllerCacheSecurityE2E, AssignReplacesTheSsdCacheList)
{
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
    ASSERT_EQ(1u, sent.size());
    // Looks at the record itself, so a write that names another drive fails even if the answer was
    // 200.
    EXPECT_NE(std::string::npos, sent[0].find("data=0C0000000100000000000001")) << sent[0];

    json::Object descriptor = poll(operation("TORVANE"), [&](json::Object& d) {
        return textsOf(d["value"]["parameters"]["virtualDrives"]) == Names{vds + "1"};
    });
    json::Object& parameters = descriptor["value"]["parameters"];
    EXPECT_EQ(Names{vds + "1"}, textsOf(parameters["virtualDrives"]));
    // Drive 0 may be cached; drive 2 is the SSD cache itself.
    EXPECT_EQ(Names{vds + "0"}, textsOf(parameters["candidateVirtualDrives"]));
    // The drives' own resources must tell the same as the operation's descriptor.
    json::Object one = get("/servers/0/controllers/0/virtualdrives/1");
    EXPECT_TRUE(one["value"]["properties"]["torvane"]["isAssigned"].CastTo<json::Boolean>().Value());
    json::Object zero = get("/servers/0/controllers/0/virtualdrives/0");
    EXPECT_FALSE(zero["value"]["properties"]["torvane"]["isAssigned"].CastTo<json::Boolean>().Value());
}

} // namespace
