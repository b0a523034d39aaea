// What reaches the log: session identifiers only as a short prefix, and of a
// body that does not parse only its length, the error's kind and place.
#include "http/CommandExchange.h"
#include "http/LogMask.h"
#include "http/SessionCookie.h"
#include "support/TempHome.h"
#include "utils/Logger.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string ID = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";

// Every level, written through, for the whole test program: the log lines
// of every test are built and written.
class FullLogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", "log_level=63\nlog_cache_mode=0\n");
    }
};
::testing::Environment* const g_fullLog = ::testing::AddGlobalTestEnvironment(new FullLogEnvironment);

TEST(LogMaskTest, ShortensIdentifiersOnly)
{
    struct {
        std::string text;
        std::string masked;
    } cases[] = {
        {"Set-Cookie: SESSIONID=" + ID + "; Path=/;HttpOnly",
         "Set-Cookie: SESSIONID=1b4e28ba...; Path=/;HttpOnly"},
        {"sessionid=abcdefgh", "sessionid=abcd..."},
        {"HTTP_COOKIE='SESSIONID=" + ID + "'", "HTTP_COOKIE='SESSIONID=1b4e28ba...'"},
        {"/servers/0/session/" + ID + "/x", "/servers/0/session/1b4e28ba.../x"},
        {"{" + ID + "}", "{1b4e28ba...}"},
        {"SESSIONID=", "SESSIONID="},
        {"XSESSIONID=abc", "XSESSIONID=abc"},
        {"1b4e28ba-2fa1-41d2-883f-0016d3cca42", "1b4e28ba-2fa1-41d2-883f-0016d3cca42"},
        {"no secrets here", "no secrets here"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(http::maskSessionIds(c.text), c.masked);
    }
    EXPECT_EQ(http::maskSessionId(""), "");
    EXPECT_EQ(http::maskSessionId(ID), "1b4e28ba...");
}

TEST(LogContentTest, NoPasswordNoWholeSessionId)
{
    const std::string password = "s3cret-Pa55";
    const std::string body = "{\"username\" : \"admin\", \"password\" \"" + password + "\"}";
    {
        testhttp::FastCGIEndpoint endpoint;
        testhttp::CommandExchange exchange(
            endpoint,
            testhttp::requestParameters("POST", "/rest/servers/0/login?sid=" + ID, body,
                                        {{"HTTP_COOKIE", "SESSIONID=" + ID}}),
            body, "/rest");
        EXPECT_EQ(exchange.command->getRequestBodyState(), http::HTTPCommand::REQUEST_BODY_INVALID);
        utils::formatted_log_t(DEBUG, "%1%") % exchange.command->to_string();
        exchange.command->addResponseCookie(new http::SessionCookie(http::SessionID(ID), "/"));
        EXPECT_NE(exchange.answer().out.find(ID), std::string::npos);
    }
    utils::formatted_log_t::uninitializeLogger();
    std::string log = testsupport::processHome().read("Logs/orvik.txt");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.find("json body of " + std::to_string(body.size()) +
                       " bytes, caught json::ParseException at line: 1"),
              std::string::npos);
    EXPECT_NE(log.find("HTTP Response:Status:400"), std::string::npos);
    EXPECT_NE(log.find("SESSIONID=1b4e28ba..."), std::string::npos);
    EXPECT_EQ(log.find(password), std::string::npos);
    EXPECT_EQ(log.find(ID), std::string::npos);
}

} // namespace
