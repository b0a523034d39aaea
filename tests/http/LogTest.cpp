// What reaches the log: session identifiers only as a short prefix, nothing
// of a password, and of a body that does not parse only its length, the
// error's kind and place.
#include "http/CommandExchange.h"
#include "http/LogMask.h"
#include "http/SessionCookie.h"
#include "support/TempHome.h"
#include "utils/Logger.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>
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

TEST(LogMaskTest, LeavesNothingOfAPasswordMember)
{
    struct {
        std::string text;
        std::string masked;
    } cases[] = {
        {R"({"username" : "u", "password" : "TopSecret42"})", R"({"username" : "u", "password" : "***"})"},
        {R"({"a":{"b":[{"Password":"x\"y"}]},"c":1})", R"({"a":{"b":[{"Password":"***"}]},"c":1})"},
        {R"({"newPassword": 123456, "next": true})", R"({"newPassword": "***", "next": true})"},
        {R"({"password": {"value": "s", "more": ["t"]}, "z": 0})", R"({"password": "***", "z": 0})"},
        {R"({"pass\u0077ord" : "w"})", R"({"pass\u0077ord" : "***"})"},
        {R"({"name": "password", "other": "password"})", R"({"name": "password", "other": "password"})"},
        {R"(["password", "x"])", R"(["password", "x"])"},
        {R"({"password")", R"({"password")"},
        {R"({"password" :)", R"({"password" :"***")"},
        {"Status:200\r\n\r\n{\"password\" : \"p\"}", "Status:200\r\n\r\n{\"password\" : \"***\"}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(http::maskPasswords(c.text), c.masked) << c.text;
    }
    EXPECT_EQ(http::maskForLog(R"({"sessionId": ")" + ID + R"(", "password": "p"})"),
              R"({"sessionId": "1b4e28ba...", "password": "***"})");
}

// A batch answer that echoes a login sub-request: neither the command dump
// nor the answer's dump may carry the password, nor credentials of headers.
TEST(LogContentTest, NoPasswordOfABatchedLoginInTheDumps)
{
    const std::string password = "TopSecret42";
    const std::string login = R"({"username": "u", "password": ")" + password + R"("})";
    const std::string batch = R"({"requests": [{"uri": "/rest/servers/0/login", "verb": "POST", )"
                              R"("header": {"contentType": "application/json"}, "body": )" +
                              login + "}]}";
    {
        testhttp::FastCGIEndpoint endpoint;
        testhttp::CommandExchange exchange(
            endpoint,
            testhttp::requestParameters("POST", "/rest/servers/0/batch", batch,
                                        {{"HTTP_COOKIE", "SESSIONID=" + ID},
                                         {"HTTP_AUTHORIZATION", "Basic dTpUb3BTZWNyZXQ0Mg=="},
                                         {"HTTP_PROXY_AUTHORIZATION", "Basic dTpUb3BTZWNyZXQ0Mg=="}}),
            batch, "/rest");
        ASSERT_EQ(exchange.command->getRequestBodyState(), http::HTTPCommand::REQUEST_BODY_OK);
        std::istringstream echo(R"({"responses": [{"request": {"id": 0, "body": )" + login +
                                R"(}, "response": {"body": {}}}]})");
        json::Object answer;
        json::Reader::Read(answer, echo);
        exchange.command->setResponseBody(answer);
        utils::formatted_log_t(utils::DEBUG, "%1%") % exchange.command->to_string();
        EXPECT_NE(exchange.answer().out.find(password), std::string::npos);
    }
    utils::formatted_log_t::uninitializeLogger();
    std::string log = testsupport::processHome().read("Logs/orvik.txt");
    EXPECT_NE(log.find(R"("password" : "***")"), std::string::npos) << log;
    EXPECT_NE(log.find("HTTP Response:Status:"), std::string::npos);
    EXPECT_NE(log.find("HTTP_AUTHORIZATION='***'"), std::string::npos) << log;
    EXPECT_EQ(log.find(password), std::string::npos);
    EXPECT_EQ(log.find("dTpUb3BTZWNyZXQ0Mg"), std::string::npos);
    EXPECT_EQ(log.find(ID), std::string::npos);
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
        utils::formatted_log_t(utils::DEBUG, "%1%") % exchange.command->to_string();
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
