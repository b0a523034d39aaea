// The users resources of the Gateway library in process, loaded the way the
// plugin manager loads it: their rows refuse a request without a session
// cookie (401 without a body) after a server id, and the resources answer a
// cookie whose session is not live 401 {401} and a live one with its user.
#include "GatewayLibraryHome.h"
#include "support/TempHome.h"

#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = boost::filesystem;

::testing::Environment* const configuration =
    ::testing::AddGlobalTestEnvironment(new gatewaytest::StandAloneConfiguration);

struct Answer {
    http::HTTPCommand::HTTPStatus_ status;
    std::string body;
};

// GET `path` in process, from a request with the session cookie of
// `session` (none when null).
Answer get(const std::string& path, const http::SessionID* session)
{
    std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(
        session == nullptr ? nullptr
                           : http::SessionCookie::create(*session, http::Cookie::getCookieDefaultPath()),
        "/prefix"));
    std::unique_ptr<http::HTTPCommand> child(parent->clone(http::RestApi(http::RestApi::GET, path, true)));
    launcher::Hubrex::get_instance()->execute(child.get());
    std::ostringstream body;
    json::Writer::Write(child->getResponseBody(), body);
    return {child->getResponseStatus(), body.str()};
}

TEST(UserResources, TheRowsRefuseARequestWithoutACookieAndTheResourcesADeadSession)
{
    fs::copy_file(ORVIK_TEST_GATEWAY_LIBRARY, testsupport::processHome().file("plugins/libGateway.so"));
    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    hubrex->startup();
    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    std::string host = "HOST";
    const http::SessionID live =
        sessions->createExternalSession("alice", "alice", utils::System::READACCESS, host, "0");
    const http::SessionID dead(std::string("0a0b0c0d-2222-4333-8444-a55566667777"));

    for (const std::string path : {"/servers/0/users", "/servers/0/users/alice"}) {
        SCOPED_TRACE(path);
        const Answer without = get(path, nullptr);
        EXPECT_EQ(http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, without.status);
        EXPECT_EQ(std::string::npos, without.body.find("status")) << without.body;

        const Answer gone = get(path, &dead);
        EXPECT_EQ(http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED, gone.status);
        EXPECT_NE(std::string::npos, gone.body.find("InvalidSession")) << gone.body;

        const Answer user = get(path, &live);
        EXPECT_EQ(http::HTTPCommand::HTTP_SUCCESS_OK, user.status) << user.body;
        EXPECT_NE(std::string::npos, user.body.find("\"READACCESS\"")) << user.body;
    }

    sessions->deleteSession(live);
    hubrex->shutdown();
}

} // namespace
