/*
 * Runs array-scan requests inside the test process and hands back status and body as an Answer. A
 * test environment, registered once for the whole program, writes the configuration and creates
 * the Hubrex instance before the first test. SetUp() then gives each test an empty scan state and
 * document cache, the scan command table and a session. scan() builds a path for request(), which
 * executes a command under that session. TearDown() undoes this and checks that no repository
 * block is still held.
 */
#include "drivegroup/ArrayScanFixture.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/model/ArrayHelperCache.h"
#include "support/TempHome.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <fstream>
#include <sstream>

namespace drivegrouptest {

namespace {

class ScanConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The uri_prefix value equals PREFIX, which request() passes to the command, so the two
        // must change together.
        testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"
                                                            "bypassAuthentication = 0\n"
                                                            "uri_prefix = /api\n");
        launcher::Hubrex::get_instance();
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new ScanConfiguration);

// Holds the session of the running test: set in SetUp(), sent as a cookie by request() and deleted
// in TearDown().
http::SessionID g_session;

} // namespace

void ArrayScanFixture::SetUp()
{
    scanState().reset();
    plugins::model::ArrayHelperCache::instance().clear();
    m_table.reset(new plugins::support::ScopedCommandTable(scanCommandTable()));
    g_session = launcher::SessionManager::get_instance()->createSession("full", utils::System::FULLACCESS);
}

void ArrayScanFixture::TearDown()
{
    // The table goes before the check below, so blocks released along with it do not count as
    // leaks.
    m_table.reset();
    launcher::SessionManager::get_instance()->deleteSession(g_session);
    std::lock_guard<std::mutex> lock(scanState().mutex);
    EXPECT_TRUE(scanState().liveBlocks.empty()) << "a block of the repository was not released";
}

Answer ArrayScanFixture::scan(const std::string& server, const std::string& controller,
                              const std::string& query)
{
    return request("/servers/" + server + "/controller/" + controller + "/arrayhelper" + query);
}

Answer ArrayScanFixture::request(const std::string& path, http::RestApi::RestVerb_ verb,
                                 const json::Object& body)
{
    std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(
        http::SessionCookie::create(g_session, http::Cookie::getCookieDefaultPath()), PREFIX));
    // The parent supplies the session cookie and prefix, while verb, path and body come in with
    // the clone, which is the command executed.
    std::unique_ptr<http::HTTPCommand> command(parent->clone(http::RestApi(verb, path, true), body));
    launcher::Hubrex::get_instance()->execute(command.get());
    Answer answer;
    answer.status = command->getResponseStatus();
    answer.body = command->getResponseBody();
    return answer;
}

std::uint64_t ArrayScanFixture::code(const json::Object& body)
{
    return static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value();
}

std::string ArrayScanFixture::description(const json::Object& body)
{
    return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
}

std::string ArrayScanFixture::reason(const json::Object& body)
{
    const json::Array& statuses = static_cast<const json::Array&>(body["status"]);
    return statuses.Size() < 2 ? std::string()
                               : static_cast<const json::String&>(statuses[1]["description"]).Value();
}

// Parsing the fixture lets a test write it out again with text(), so the file's own spacing does
// not affect a comparison.
json::Object ArrayScanFixture::expected(const std::string& name)
{
    std::ifstream in(std::string(ORVIK_ARRAYHELPER_FIXTURES) + "/" + name + ".json");
    json::Object document;
    json::Reader::Read(document, in);
    return document;
}

std::string ArrayScanFixture::text(const json::Object& body)
{
    std::ostringstream out;
    json::Writer::Write(body, out);
    return out.str();
}

} // namespace drivegrouptest
