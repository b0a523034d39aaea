// A gateway installation (installation_type 0) whose gateway library is not
// loaded: the command handler answers each request itself.
#include "launcher/RESTHTTPCommandHandler.h"

#include "http/Cookie.h"
#include "http/FCGIHTTPCommand.h"
#include "http/HTTPCommand.h"
#include "support/CompactJson.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class GatewayInstallConfiguration : public ::testing::Environment {
public:
    void SetUp() override { testsupport::processHome().write("conf/Orvik.conf", "installation_type = 0\n"); }
};
::testing::Environment* const configuration =
    ::testing::AddGlobalTestEnvironment(new GatewayInstallConfiguration);

// Not the starting 400 with an empty body: the gateway's own failure, and the
// next request is answered the same.
TEST(GatewayInstall, WithoutItsLibraryEveryRequestAnswersGatewayError)
{
    launcher::RESTHTTPCommandHandler handler;
    for (int request = 0; request < 2; ++request) {
        std::unique_ptr<http::HTTPCommand> command(
            http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), "/prefix"));
        handler.process(command.get());
        EXPECT_EQ(http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, command->getResponseStatus()) << request;
        EXPECT_EQ(R"({"status":[{"code":5069,"description":"Gateway error"}]})",
                  testsupport::compactJson(command->getResponseBody()))
            << request;
    }
}

} // namespace
