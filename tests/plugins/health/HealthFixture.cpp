/*
 * Runs the health resource in process for each test. A global environment writes the specification
 * file and configures the plugins before the first test; SetUp then gives every test a fresh
 * state, table and session, and TearDown removes them and checks that handed-out blocks came back.
 * Tests build a request with body, send it with post and compare the answer as JSON text.
 */
#include "HealthFixture.h"

#include "energypack/EnergyPackTestSupport.h"

#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "support/InProcessRequest.h"
#include "support/PluginTestSetUp.h"
#include "support/TempHome.h"

namespace healthtest {

// The tests compare issue texts literally, so a change of wording here breaks them. Placeholders
// are filled in order: key 4 for drive 9 of controller 0 reads "pd 9 of 0 failed". Tests that
// overwrite the file write this text back afterwards.
const char* const TEST_SPEC = R"({
  "0": {"description": "vd {1} of {0} degraded", "params": [1, 2], "recommendation": "rebuild", "actions": []},
  "1": {"description": "vd {1} of {0} offline", "params": [1, 2], "recommendation": "restore", "actions": ["CHECK"]},
  "2": {"description": "vd {1} of {0} partially degraded", "params": [1, 2], "recommendation": "rebuild", "actions": []},
  "3": {"description": "pd {1} of {0} offline", "params": [1, 2], "recommendation": "online", "actions": ["LOCATE"]},
  "4": {"description": "pd {1} of {0} failed", "params": [1, 2], "recommendation": "replace", "actions": ["LOCATE"]},
  "5": {"description": "pd {1} of {0} bad", "params": [1, 2], "recommendation": "mark good", "actions": []},
  "6": {"description": "pack of {0} failed", "params": [1], "recommendation": "replace pack", "actions": []},
  "7": {"description": "pack of {0} weak", "params": [1], "recommendation": "learn", "actions": []},
  "10": {"description": "{0} safe mode", "params": [1], "recommendation": "log", "actions": []},
  "11": {"description": "{0} memory errors", "params": [1], "recommendation": "support", "actions": []},
  "14": {"description": "{0} pinned cache", "params": [1], "recommendation": "discard", "actions": []}
})";

namespace {

// Registered during static initialisation, so no main function has to know of it; googletest owns
// the object and deletes it.
class HealthConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/languages/en-US/healthspec.json", TEST_SPEC);
        testsupport::configurePluginTests();
    }
};
::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new HealthConfiguration);

} // namespace

void HealthResource::SetUp()
{
    g_state = TableState();
    m_table = makeTable();
    // Takes the address of m_table, so the table must outlive m_scoped; the member order and the
    // reset in TearDown see to that.
    m_scoped.reset(new plugins::support::ScopedCommandTable(&m_table));
    m_session = launcher::SessionManager::get_instance()->createSession("full", utils::System::FULLACCESS);
}

void HealthResource::TearDown()
{
    m_scoped.reset();
    launcher::SessionManager::get_instance()->deleteSession(m_session);
    // Compared last, so releases made by the steps above still count. A test that resets g_state
    // midway is checked only for blocks since then.
    EXPECT_EQ(g_state.blocksAllocated, g_state.blocksFreed) << "every repository block is released";
}

// The path selects the server and controller and has no "/api" prefix, whereas the "uri" inside
// the request has one.
json::Object HealthResource::post(const json::Object& request, int& status, const std::string& path)
{
    const testsupport::Answer answer =
        testsupport::runInProcess(m_session, http::RestApi::POST, path, request);
    status = answer.status;
    return answer.body;
}

// Sets only the three common members; tests add "deviceId", "displayId", "isForeign" or "cluster"
// themselves.
json::Object HealthResource::body(const std::string& type, bool details, const std::string& uri)
{
    json::Object request;
    request["type"] = json::String(type);
    request["details"] = json::Boolean(details);
    request["uri"] = json::String(uri);
    return request;
}

std::string toText(const json::Object& object)
{
    return packtest::toText(object);
}

// Strings keep their JSON quotes, so a state compares equal to "\"CRITICAL\"", not to the bare
// word.
std::string textOf(const json::UnknownElement& element)
{
    return packtest::toText(element);
}

} // namespace healthtest
