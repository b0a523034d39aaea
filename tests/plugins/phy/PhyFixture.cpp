/*
 * Prepares and runs the in-process requests of the tests. SetUp clears the shared command state,
 * installs the table over it and opens a full-access and a read-only session; run picks one of the
 * two by its flag, and TearDown removes the table and both sessions. The Answer methods read the
 * body's "status" array, where element 0 is the default.
 */
#include "PhyFixture.h"

#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "support/PluginTestSetUp.h"

namespace phytest {

namespace {

using http::RestApi;

// The namespace-scope registration below hands this object to Google Test, which owns and deletes
// it and calls SetUp once before the first test runs.
class PhyConfiguration : public ::testing::Environment {
public:
    void SetUp() override { testsupport::configurePluginTests(); }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new PhyConfiguration);

const json::Object& statusElement(const json::Object& body, std::size_t element)
{
    return body["status"][element];
}

} // namespace

std::uint64_t Answer::code(std::size_t element) const
{
    return static_cast<const json::UInt64&>(statusElement(body, element)["code"]).Value();
}

std::string Answer::description(std::size_t element) const
{
    return static_cast<const json::String&>(statusElement(body, element)["description"]).Value();
}

std::size_t Answer::statusCount() const
{
    return static_cast<const json::Array&>(body["status"]).Size();
}

std::vector<std::string> Answer::names(const json::Object& object)
{
    std::vector<std::string> result;
    for (const json::Object::Member& member : object) {
        result.push_back(member.name);
    }
    return result;
}

void PhyFixture::SetUp()
{
    // Records, failures and counters of the previous test are dropped here, so a derived SetUp
    // must fill its records after calling this one.
    state() = PhyCommandState();
    m_table.reset(new plugins::support::ScopedCommandTable(phyCommandTable()));
    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    m_fullSession = sessions->createSession("full", utils::System::FULLACCESS);
    m_readSession = sessions->createSession("reader", utils::System::READACCESS);
}

void PhyFixture::TearDown()
{
    m_table.reset();
    launcher::SessionManager::get_instance()->deleteSession(m_fullSession);
    launcher::SessionManager::get_instance()->deleteSession(m_readSession);
}

Answer PhyFixture::run(RestApi::RestVerb_ verb, const std::string& path, const json::Object& request,
                       bool fullAccess)
{
    return testsupport::runInProcess(fullAccess ? m_fullSession : m_readSession, verb, path, request);
}

json::Object PhyFixture::setBody(const std::string& action, const std::string& name, const std::string& value)
{
    json::Object body;
    body["action"] = json::String(action);
    body["parameters"][name] = json::String(value);
    return body;
}

} // namespace phytest
