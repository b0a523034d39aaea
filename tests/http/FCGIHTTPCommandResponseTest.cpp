// Answers as the front web server receives them, the end of unanswered
// commands, clones for in-process calls and the diagnostic dump.
#include "http/CommandExchange.h"
#include "http/SessionCookie.h"
#include "http/TimedCookie.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using http::HTTPCommand;
using testhttp::CommandExchange;
using testhttp::requestParameters;

const std::string ID = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
// The caching lines that follow Content-Type in the answers compared here, in this order and
// spelling. Because the tests compare whole answers, a change to these headers shows up in several
// of them.
const std::string HEAD_TAIL = "Cache-Control:no-cache, no-store, max-age=0, must-revalidate\r\n"
                              "expires:-1\r\n"
                              "pragma:no-cache\r\n";

class FCGIHTTPCommandResponseTest : public ::testing::Test {
protected:
    testhttp::FastCGIEndpoint endpoint;
};

// Without a handler the command still gives a complete answer: its initial status of 400 and an
// empty object as the body.
TEST_F(FCGIHTTPCommandResponseTest, UntouchedCommandAnswers400WithEmptyObject)
{
    CommandExchange exchange(endpoint, requestParameters("GET", "/rest/servers"), "", "/rest");
    testhttp::FastCGIReply reply = exchange.answer();
    EXPECT_TRUE(reply.ended);
    EXPECT_FALSE(reply.malformed);
    EXPECT_EQ(reply.err, "");
    // The last header line ends with its own line break. The next one closes the head, and the one
    // after that already belongs to the body, where JSON ignores it as white space.
    EXPECT_EQ(reply.out, "Status:400\r\n"
                         "Content-Type:application/json\r\n" +
                             HEAD_TAIL + "\r\n\r\n{}");
}

// Fixes the order of a full answer: status, content type, caching lines, cookies in the order they
// were added, Location, Link and then the body. Of the headers set here only Location and Link are
// written; X-Other can be read back but does not reach the client.
TEST_F(FCGIHTTPCommandResponseTest, FullAnswerBytes)
{
    CommandExchange exchange(endpoint, requestParameters("POST", "/rest/servers/0/login"), "", "/rest");
    http::FCGIHTTPCommand& command = *exchange.command;
    command.setResponseStatus(HTTPCommand::HTTP_SUCCESS_CREATED);
    command.addResponseCookie(new http::SessionCookie(http::SessionID(ID), "/"));
    command.addResponseCookie(http::TimedCookie::create("a=b=c")); // nameless: not written
    command.addResponseCookie(new http::TimedCookie("theme", "dark", "/gui"));
    command.setResponseHeader("Location", "/rest/servers/0/session");
    command.setResponseHeader("Link", "</rest/servers/0>; rel=up");
    command.setResponseHeader("X-Other", "kept, not written");
    command.getResponseBody()["status"] = json::String("ok");

    // The session cookie is found among the response cookies by its class, whatever else was
    // added.
    EXPECT_EQ(command.getResponseSessionCookie()->getSessionId().to_string(), ID);
    EXPECT_EQ(command.getResponseHeader("X-Other"), "kept, not written");
    testhttp::FastCGIReply reply = exchange.answer();
    // SameSite=Strict is added while the answer is written and only to the session cookie; the
    // cookie's own to_string() does not contain it.
    EXPECT_EQ(reply.out, "Status:201\r\n"
                         "Content-Type:application/json\r\n" +
                             HEAD_TAIL + "Set-Cookie: SESSIONID=" + ID +
                             "; Path=/;HttpOnly; SameSite=Strict\r\n"
                             "Set-Cookie: theme=dark; Path=/gui;HttpOnly\r\n"
                             "Location:/rest/servers/0/session\r\n"
                             "Link:</rest/servers/0>; rel=up\r\n"
                             "\r\n\r\n"
                             "{\n\t\"status\" : \"ok\"\n}");
}

// A busy answer tells the client when to try again; no other answer does.
TEST_F(FCGIHTTPCommandResponseTest, BusyAnswerCarriesRetryAfter)
{
    CommandExchange exchange(endpoint, requestParameters("GET", "/rest/servers"), "", "/rest");
    exchange.command->setResponseStatus(HTTPCommand::HTTP_SERVER_ERROR_SERVICE_UNAVAILABLE);
    // Retry-After comes after the caching lines and is added because of the 503 status alone; the
    // test sets no header for it.
    EXPECT_EQ(exchange.answer().out, "Status:503\r\n"
                                     "Content-Type:application/json\r\n" +
                                         HEAD_TAIL + "Retry-After:5\r\n\r\n\r\n{}");
}

// The session cookie goes back only with this site's own requests, and only
// over TLS when the front web server took the request over TLS (HTTPS=on).
TEST_F(FCGIHTTPCommandResponseTest, SessionCookieLinesFollowTheFront)
{
    // The line without its end, so that each case can add either the line break or "; Secure" and
    // the line break.
    const std::string session = "Set-Cookie: SESSIONID=" + ID + "; Path=/;HttpOnly; SameSite=Strict";
    const struct {
        const char* name;
        testhttp::CgiParameters extra;
        std::string line;
    } cases[] = {
        {"plain HTTP", {}, session + "\r\n"},
        {"HTTPS", {{"HTTPS", "on"}}, session + "; Secure\r\n"},
        {"HTTPS in capitals", {{"HTTPS", "ON"}}, session + "; Secure\r\n"},
        {"HTTPS off", {{"HTTPS", "off"}}, session + "\r\n"},
    };
    // The value of HTTPS is compared without regard to letter case, and "off" counts the same as a
    // missing parameter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandExchange exchange(endpoint, requestParameters("POST", "/rest/servers/0/login", "", c.extra),
                                 "", "/rest");
        exchange.command->addResponseCookie(new http::SessionCookie(http::SessionID(ID), "/"));
        exchange.command->addResponseCookie(new http::TimedCookie("theme", "dark", "/gui"));
        const std::string out = exchange.answer().out;
        // The expected line includes the breaks before and after it. A "; Secure" added to a plain
        // HTTP answer would come before the closing break and make the search fail.
        EXPECT_NE(std::string::npos, out.find("\r\n" + c.line)) << out;
        // An ordinary cookie gets neither SameSite nor Secure, not even over TLS.
        EXPECT_NE(std::string::npos, out.find("\r\nSet-Cookie: theme=dark; Path=/gui;HttpOnly\r\n")) << out;
    }
}

// The text type needs both a POST and the upload path. The path is matched without regard to
// letter case and a query after it does not matter, but a GET or the spelling "uploadfile" gets
// JSON.
TEST_F(FCGIHTTPCommandResponseTest, UploadAnswersAreTextPlain)
{
    struct {
        std::string method;
        std::string uri;
        std::string contentType;
    } cases[] = {
        {"POST", "/rest/servers/0/Operations/Upload-File", "Content-Type:text/plain"},
        {"POST", "/rest/servers/0/operations/upload-file?x=1", "Content-Type:text/plain"},
        {"GET", "/rest/servers/0/operations/upload-file", "Content-Type:application/json"},
        {"POST", "/rest/servers/0/operations/uploadfile", "Content-Type:application/json"},
    };
    for (const auto& c : cases) {
        CommandExchange exchange(endpoint, requestParameters(c.method, c.uri), "", "/rest");
        testhttp::FastCGIReply reply = exchange.answer();
        // The status line "Status:400\r\n" takes 12 characters, so the content type starts at
        // position 12. The 2 extra characters are its line break, which rules out a longer type
        // with the same beginning.
        EXPECT_EQ(reply.out.substr(12, c.contentType.size() + 2), c.contentType + "\r\n")
            << c.method << " " << c.uri;
    }
}

// The first sendResponse() settles the answer: a status set later and a second send change nothing
// for the client.
TEST_F(FCGIHTTPCommandResponseTest, AnswerIsWrittenOnce)
{
    CommandExchange exchange(endpoint, requestParameters("GET", "/rest/servers"), "", "/rest");
    exchange.command->setResponseStatus(HTTPCommand::HTTP_SUCCESS_OK);
    exchange.command->sendResponse();
    exchange.command->setResponseStatus(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);
    exchange.command->sendResponse();
    // Reads the future directly, because answer() would call sendResponse() a third time.
    testhttp::FastCGIReply reply = exchange.reply.get();
    // The first and the last match are the same, so there is no second status line. They would
    // also be equal if there were none, which the next check rules out.
    EXPECT_EQ(reply.out.find("Status:"), reply.out.rfind("Status:"));
    EXPECT_EQ(reply.out.substr(0, 12), "Status:200\r\n");
}

// Deleting the command is enough to end the request. The client gets a proper end with no output,
// where it would otherwise wait for an answer that never comes.
TEST_F(FCGIHTTPCommandResponseTest, UnansweredCommandFinishesTheRequestEmpty)
{
    CommandExchange exchange(endpoint, requestParameters("GET", "/rest/servers"), "", "/rest");
    testhttp::FastCGIReply reply = exchange.drop();
    EXPECT_TRUE(reply.ended);
    EXPECT_EQ(reply.out, "");
}

TEST_F(FCGIHTTPCommandResponseTest, ResponseBodyText)
{
    CommandExchange exchange(endpoint, requestParameters("GET", "/rest/servers"), "", "/rest");
    http::FCGIHTTPCommand& command = *exchange.command;
    EXPECT_EQ(command.getResponseBodyInString(), "{}");
    json::Object body;
    body["n"] = json::Number(2);
    command.setResponseBody(body);
    // Added after the body was set: the command holds a copy, so "m" must not appear in its text.
    body["m"] = json::Number(3);
    EXPECT_EQ(command.getResponseBodyInString(), "{\n\t\"n\" : 2\n}");
    exchange.answer();
}

// A command made from a cookie has no FastCGI request behind it and serves as the starting point
// for in-process calls. It has no REST key, and sendResponse() must return without a connection to
// write to.
TEST(RequestlessCommandTest, CarriesItsCookieAndIsNeverSent)
{
    std::unique_ptr<http::FCGIHTTPCommand> command(
        http::FCGIHTTPCommand::create(new http::SessionCookie(http::SessionID(ID), "/"), "/rest"));
    EXPECT_EQ(command->getRestApi(), nullptr);
    ASSERT_EQ(command->getRequestCookieCount(), 1u);
    EXPECT_EQ(command->getSessionCookie()->getSessionId().to_string(), ID);
    EXPECT_EQ(command->getResponseStatus(), HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST);
    command->setRequestURI("/servers");
    // setRequestURI() puts the command's prefix in front of the path it is given.
    EXPECT_EQ(command->getRequestURI(), "/rest/servers");
    command->sendResponse();

    // The cast picks the overload: create() also takes a FastCGI request, so a bare nullptr would
    // fit both pointer types and not compile.
    std::unique_ptr<http::FCGIHTTPCommand> bare(
        http::FCGIHTTPCommand::create(static_cast<http::Cookie*>(nullptr), ""));
    EXPECT_EQ(bare->getRequestCookieCount(), 0u);
    EXPECT_EQ(bare->getSessionCookie(), nullptr);
}

// Tests of the three clone() forms, which differ in the bodies they take, in what happens to a
// query in the key and in whether the cookie header is copied.
class CloneTest : public FCGIHTTPCommandResponseTest {
protected:
    // The parent has a body, a query, a cookie header and another header, so that a test can see
    // which of them reach the clone.
    std::unique_ptr<CommandExchange> parent(const std::string& cookieHeader)
    {
        return std::make_unique<CommandExchange>(
            endpoint,
            requestParameters(
                "POST", "/rest/servers/0/x", "{\"in\":1}",
                {{"HTTP_COOKIE", cookieHeader}, {"QUERY_STRING", "p=1"}, {"HTTP_ACCEPT", "*/*"}}),
            "{\"in\":1}", "/rest");
    }
};

// The key's text is split at "?": the first part becomes the path, the second the query, and a
// third part is dropped. Query keys are lower-cased as in setQuery(), so "B=2" is found as "b".
TEST_F(CloneTest, KeyOnlyCloneSplitsOffTheQuery)
{
    auto exchange = parent("SESSIONID=" + ID + "; a=b=c; theme=dark");
    http::RestApi key(http::RestApi::GET, "/servers/1/x?a=1&B=2?ignored", false);
    std::unique_ptr<HTTPCommand> child(exchange->command->clone(key));

    EXPECT_TRUE(child->isCloned());
    EXPECT_EQ(child->getResponseStatus(), HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST);
    EXPECT_EQ(child->getRequestURI(), "/rest/servers/1/x");
    EXPECT_EQ(child->getQuery(), "a=1&B=2");
    EXPECT_EQ(child->getQueryValue("a"), "1");
    EXPECT_EQ(child->getQueryValue("b"), "2");
    // The parent's query "p=1" is not inherited; a clone knows only the query in its own key.
    EXPECT_THROW(child->getQueryValue("p"), std::exception);
    EXPECT_EQ(child->getURI(), "");
    // This form does not copy the parent's headers, so the cookies have to be read from the cookie
    // objects and not from HTTP_COOKIE.
    EXPECT_EQ(child->getRequestHeader("HTTP_COOKIE"), "");
    EXPECT_EQ(child->getRequestHeader("HTTP_ACCEPT"), "");
    EXPECT_EQ(child->getRestApi()->get_verb(), http::RestApi::GET);
    EXPECT_EQ(child->getRestApi()->get_uri(), "/servers/1/x");
    EXPECT_FALSE(child->getRestApi()->isAuthenticationRequired());
    EXPECT_EQ(child->getRequestBody().Size(), 0u);
    // The nameless cookie is not copied; the others are fresh equal cookies.
    ASSERT_EQ(child->getRequestCookieCount(), 2u);
    ASSERT_NE(child->getSessionCookie(), nullptr);
    // Another object with an equal identifier, so the clone's cookie does not depend on the
    // parent's.
    EXPECT_NE(child->getSessionCookie(), exchange->command->getSessionCookie());
    EXPECT_EQ(child->getSessionCookie()->getSessionId().to_string(), ID);
    EXPECT_EQ(child->getSessionCookie()->get_path(), "/");
    // Index 1, although theme was the third cookie of the parent, because the nameless one before
    // it was left out.
    EXPECT_EQ(child->getRequestCookie(1)->to_string(), "theme=dark; Path=/;HttpOnly");
    // A clone is never sent.
    child->sendResponse();
    child.reset();
    exchange->answer();
}

// With a request body given, the clone carries that body and not the parent's "in", and unlike the
// form that takes only a key it copies the HTTP_COOKIE header.
TEST_F(CloneTest, RequestCloneCopiesBodyAndCookieHeader)
{
    auto exchange = parent("SESSIONID=" + ID);
    json::Object request;
    request["name"] = json::String("vd1");
    std::unique_ptr<HTTPCommand> child(
        exchange->command->clone(http::RestApi(http::RestApi::PUT, "/servers/1/vd", true), request));
    EXPECT_EQ(child->getRequestBody(), request);
    EXPECT_EQ(child->getResponseBody().Size(), 0u);
    EXPECT_EQ(child->getRequestHeader("HTTP_COOKIE"), "SESSIONID=" + ID);
    EXPECT_EQ(child->getQuery(), "");
    EXPECT_EQ(child->getRequestURI(), "/rest/servers/1/vd");
    child.reset();
    exchange->answer();
}

// With both bodies given, the key is not split: "?a=1" stays part of the path and the query is
// empty, so a lookup of "a" throws. The session cookie is carried over, but the HTTP_COOKIE header
// is not.
TEST_F(CloneTest, FullCloneKeepsTheUriAsGiven)
{
    auto exchange = parent("SESSIONID=" + ID);
    json::Object request;
    request["in"] = json::Number(5);
    json::Object response;
    response["out"] = json::Boolean(true);
    std::unique_ptr<HTTPCommand> child(exchange->command->clone(
        http::RestApi(http::RestApi::POST, "/event_?a=1", false), request, response));
    EXPECT_EQ(child->getRestApi()->get_uri(), "/event_?a=1");
    EXPECT_EQ(child->getRequestURI(), "/rest/event_?a=1");
    EXPECT_EQ(child->getQuery(), "");
    EXPECT_THROW(child->getQueryValue("a"), std::exception);
    EXPECT_EQ(child->getRequestHeader("HTTP_COOKIE"), "");
    EXPECT_EQ(child->getRequestBody(), request);
    EXPECT_EQ(child->getResponseBody(), response);
    EXPECT_EQ(child->getSessionCookie()->getSessionId().to_string(), ID);
    child.reset();
    exchange->answer();
}

// The dump must not contain a whole session identifier anywhere, so it is shortened in three
// places: the raw HTTP_COOKIE header, the request cookies and the response cookies.
TEST_F(FCGIHTTPCommandResponseTest, DumpShortensSessionIdentifiers)
{
    CommandExchange exchange(
        endpoint, requestParameters("GET", "/rest/servers", "", {{"HTTP_COOKIE", "SESSIONID=" + ID}}), "",
        "/rest");
    http::FCGIHTTPCommand& command = *exchange.command;
    command.addResponseCookie(new http::SessionCookie(http::SessionID(ID), "/"));
    command.setResponseHeader("Location", "/x");
    command.setResponseHeader("Link", "/y");
    command.setResponseStatus(HTTPCommand::HTTP_SUCCESS_OK);
    std::string dump = command.to_string();
    EXPECT_EQ(static_cast<std::string>(command), dump);
    // Searches the entire dump, so a section added later that prints the full identifier of these
    // cookies fails here too.
    EXPECT_EQ(dump.find(ID), std::string::npos) << dump;
    EXPECT_NE(dump.find("HTTP_COOKIE='SESSIONID=1b4e28ba...'"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" Request Cookies[HTTP_COOKIE: SESSIONID=1b4e28ba...; Path=/;HttpOnly\n]"),
              std::string::npos)
        << dump;
    // The dump lists Link before Location although they were set the other way round; the answer
    // itself writes Location first.
    EXPECT_NE(dump.find(" Response Header[Link='/y'\nLocation='/x']"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" Response Cookies[Set-Cookie: SESSIONID=1b4e28ba...; Path=/;HttpOnly\n]"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find(" Response Body[{}] Response Status[200]"), std::string::npos) << dump;
    EXPECT_EQ(dump.substr(0, 15), "Request Header[");
    // The answer itself carries the whole identifier.
    EXPECT_NE(exchange.answer().out.find("SESSIONID=" + ID), std::string::npos);
}

} // namespace
