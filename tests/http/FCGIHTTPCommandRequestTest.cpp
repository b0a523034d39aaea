// Requests as the front web server sends them over FastCGI, parsed into
// commands: the REST key, parameters, cookies, body and query.
#include "http/CommandExchange.h"
#include "http/SessionCookie.h"
#include "utils/Exceptions.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using http::HTTPCommand;
using testhttp::CommandExchange;
using testhttp::requestParameters;

const std::string ID = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
// A second identifier, so that a test can tell which of two session cookies was picked.
const std::string ID2 = "9f0c9a86-6a2e-4c53-8d8b-6f4cf6b1d5a2";

class FCGIHTTPCommandRequestTest : public ::testing::Test {
protected:
    testhttp::FastCGIEndpoint endpoint;
};

// The path is lower-cased first and the prefix is then removed only where the path starts with it.
// "/REST/Servers" becomes "/rest/servers" and then "/servers", while "/other/rest/x" keeps its
// inner "/rest". A path equal to the prefix leaves an empty key, and a double slash is not
// collapsed.
TEST_F(FCGIHTTPCommandRequestTest, KeyFromMethodAndLowerCasedPathWithoutPrefix)
{
    struct {
        std::string method;
        std::string documentUri;
        std::string prefix;
        http::RestApi::RestVerb_ verb;
        std::string uri;
    } cases[] = {
        {"GET", "/REST/Servers", "/rest", http::RestApi::GET, "/servers"},
        // The prefix is compared with the lower-cased path exactly as stored.
        {"GET", "/REST/Servers", "/Rest", http::RestApi::GET, "/rest/servers"},
        {"DELETE", "/other/rest/x", "/rest", http::RestApi::DELETE, "/other/rest/x"},
        {"POST", "/rest", "/rest", http::RestApi::POST, ""},
        {"PROPFIND", "/rest/servers//login", "/rest", http::RestApi::PROPFIND, "/servers//login"},
    };
    for (const auto& c : cases) {
        CommandExchange exchange(endpoint, requestParameters(c.method, c.documentUri), "", c.prefix);
        const http::RestApi* key = exchange.command->getRestApi();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->get_verb(), c.verb) << c.documentUri;
        EXPECT_EQ(key->get_uri(), c.uri) << c.documentUri;
        EXPECT_TRUE(key->isAuthenticationRequired());
        // Only the key is lower-cased; getURI() still returns the path as it was sent.
        EXPECT_EQ(exchange.command->getURI(), c.documentUri);
        // A command starts out as a 400, so a request that nobody handles is answered as an error.
        EXPECT_EQ(exchange.command->getResponseStatus(), HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST);
        EXPECT_FALSE(exchange.command->isCloned());
        // Ends this request before the next turn of the loop sends another one to the same
        // endpoint.
        exchange.answer();
    }
}

// The command factory throws for a verb it does not know, and the request then still belongs to
// whoever accepted it. Here that is the CommandExchange constructor, which finishes the request
// and rethrows.
TEST_F(FCGIHTTPCommandRequestTest, UnknownMethodLeavesTheRequestToTheCaller)
{
    try {
        CommandExchange exchange(endpoint, requestParameters("TRACE", "/rest/servers"), "", "/rest");
        // FAIL() returns from the test instead of throwing, so the handler below does not swallow
        // it.
        FAIL() << "no exception";
    } catch (const utils::AppException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid REST verb TRACE"), std::string::npos);
    }
    // The next request on the same socket is served.
    CommandExchange next(endpoint, requestParameters("GET", "/rest/servers"), "", "/rest");
    next.command->setResponseStatus(HTTPCommand::HTTP_SUCCESS_OK);
    // "Status:200\r" is 11 characters: 7 for the label, 3 for the code and the carriage return.
    EXPECT_EQ(next.answer().out.substr(0, 11), "Status:200\r");
}

// A parameter's name ends at the first "=", so the value "1=2" arrives whole. An empty parameter
// and one that was not sent both read as an empty text, so getRequestHeader() cannot tell them
// apart.
TEST_F(FCGIHTTPCommandRequestTest, EveryParameterIsAHeader)
{
    CommandExchange exchange(
        endpoint,
        requestParameters("GET", "/rest/servers", "",
                          {{"X", "1=2"}, {"EMPTY", ""}, {"HTTP_ACCEPT", "application/json"}}),
        "", "/rest");
    const http::FCGIHTTPCommand& command = *exchange.command;
    EXPECT_EQ(command.getRequestHeader("X"), "1=2");
    EXPECT_EQ(command.getRequestHeader("EMPTY"), "");
    EXPECT_EQ(command.getRequestHeader("HTTP_ACCEPT"), "application/json");
    EXPECT_EQ(command.getRequestHeader("SERVER_PROTOCOL"), "HTTP/1.1");
    EXPECT_EQ(command.getRequestHeader("NOT_SENT"), "");
    EXPECT_EQ(command.getRequestURI(), "/rest/servers");
    EXPECT_EQ(command.getQuery(), "");
    exchange.answer();
}

TEST_F(FCGIHTTPCommandRequestTest, CookiesInHeaderOrder)
{
    // Split at ";" this gives five pieces. The empty one between the two semicolons is skipped,
    // while "a=b=c" is kept as a nameless cookie, which leaves four.
    std::string header = "SESSIONID=" + ID + "; theme=dark;; a=b=c ; SESSIONID=" + ID2;
    CommandExchange exchange(
        endpoint, requestParameters("GET", "/rest/servers", "", {{"HTTP_COOKIE", header}}), "", "/rest");
    http::FCGIHTTPCommand& command = *exchange.command;
    ASSERT_EQ(command.getRequestCookieCount(), 4u);
    EXPECT_EQ(command.getRequestCookie(0)->get_type(), http::Cookie::SESSION_COOKIE);
    EXPECT_EQ(command.getRequestCookie(1)->get_type(), http::Cookie::TIMED_COOKIE);
    EXPECT_EQ(command.getRequestCookie(1)->get_name(), "theme");
    EXPECT_EQ(command.getRequestCookie(2)->get_name(), "");
    EXPECT_EQ(command.getRequestCookie(3)->get_type(), http::Cookie::SESSION_COOKIE);
    // An index past the last cookie answers null instead of failing.
    EXPECT_EQ(command.getRequestCookie(4), nullptr);
    ASSERT_NE(command.getSessionCookie(), nullptr);
    // With two session cookies in the header the first one wins.
    EXPECT_EQ(command.getSessionCookie()->getSessionId().to_string(), ID);
    // A session cookie of the request does not count as one of the response.
    EXPECT_EQ(command.getResponseSessionCookie(), nullptr);

    // The gateway puts another server's session on a command.
    command.setSessionCookie("SESSIONID=" + ID2);
    // Setting the session cookie replaces the whole list, theme and nameless cookie included, and
    // rewrites the HTTP_COOKIE header, so the cookies and the header text still agree.
    ASSERT_EQ(command.getRequestCookieCount(), 1u);
    EXPECT_EQ(command.getSessionCookie()->getSessionId().to_string(), ID2);
    EXPECT_EQ(command.getRequestHeader("HTTP_COOKIE"), "SESSIONID=" + ID2);
    exchange.answer();
}

TEST_F(FCGIHTTPCommandRequestTest, JsonBodyIsParsed)
{
    std::string body = "{\"name\" : \"vd0\", \"size\" : 12, \"list\" : [true, null]}";
    CommandExchange exchange(endpoint, requestParameters("POST", "/rest/servers/0/vd", body), body, "/rest");
    const http::FCGIHTTPCommand& command = *exchange.command;
    EXPECT_EQ(command.getRequestBodyState(), HTTPCommand::REQUEST_BODY_OK);
    // The raw text is kept beside the parsed object, with the blanks as the client sent them.
    EXPECT_EQ(command.getRequestBodyInString(), body);
    const json::Object& parsed = command.getRequestBody();
    EXPECT_EQ(parsed.Size(), 3u);
    EXPECT_EQ(static_cast<const json::String&>(parsed["name"]).Value(), "vd0");
    EXPECT_EQ(static_cast<const json::Number&>(parsed["size"]).Value(), 12.0);
    exchange.answer();
}

// One request body and what the command makes of it. `text` and `members` are checked separately
// because a body that fails to parse keeps its text but leaves an empty object.
struct BodyCase {
    std::string name;
    std::string body;
    std::string contentLength; // empty: the body's size
    testhttp::CgiParameters extra;
    std::string method;
    std::string uri;
    HTTPCommand::RequestBodyState_ state;
    std::string text; // the body text the command keeps
    size_t members;   // members of the parsed body
};

// Takes the endpoint from the request fixture and adds only the parameter, so each case runs on an
// endpoint of its own.
class RequestBodyTest : public FCGIHTTPCommandRequestTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(RequestBodyTest, StateTextAndObject)
{
    const BodyCase& c = GetParam();
    // The body is passed as empty on purpose: requestParameters() would otherwise add a
    // CONTENT_LENGTH of its own, and a case with a chosen length would send two.
    testhttp::CgiParameters parameters = requestParameters(c.method, c.uri, "", c.extra);
    if (!c.contentLength.empty()) {
        parameters.push_back({"CONTENT_LENGTH", c.contentLength});
    } else if (!c.body.empty()) {
        // A case with neither a length nor a body sends no CONTENT_LENGTH at all, which is what
        // NoBody checks.
        parameters.push_back({"CONTENT_LENGTH", std::to_string(c.body.size())});
    }
    CommandExchange exchange(endpoint, parameters, c.body, "/rest");
    const http::FCGIHTTPCommand& command = *exchange.command;
    EXPECT_EQ(command.getRequestBodyState(), c.state);
    EXPECT_EQ(command.getRequestBodyInString(), c.text);
    EXPECT_EQ(command.getRequestBody().Size(), c.members);
    // The transport stays sound whether the body was read or not.
    exchange.command->setResponseStatus(HTTPCommand::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE);
    // The same 413 is set for every case, whatever its body state, so this checks the connection
    // and not a mapping from state to status.
    testhttp::FastCGIReply reply = exchange.answer();
    EXPECT_TRUE(reply.ended);
    EXPECT_EQ(reply.out.substr(0, 11), "Status:413\r");
}

// An upload as the server sees it: form fields with the name and path of a file. It is not JSON,
// so it can only be accepted where the body is left unparsed.
const std::string MULTIPART =
    "--xyz\r\nContent-Disposition: form-data; name=\"file.name\"\r\n\r\nfw.rom\r\n"
    "--xyz\r\nContent-Disposition: form-data; name=\"file.path\"\r\n\r\n/up/0/0001\r\n--xyz--\r\n";
const std::string UPLOAD_URI = "/rest/servers/0/operations/upload-file";
// The text around the x's is 10 characters, 8 before and 2 after, so the object is exactly 65536
// bytes long, the largest body that is still read.
const std::string BIG_OBJECT = "{\"a\" : \"" + std::string(65536 - 10, 'x') + "\"}";

// Cases worth knowing before changing the reader: a top-level array is valid JSON but refused,
// since a body must be an object. A length is read from its leading digits, so "7 bytes" is 7;
// zero, negative and non-numeric lengths mean no body, which is OK and not an error. A length too
// big for an integer must count as too large and not wrap round. ZeroByte gives its size of 9
// explicitly, as a plain literal would end at the zero. The case names become test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RequestBodyTest,
    ::testing::Values(
        BodyCase{"NoBody", "", "", {}, "GET", "/rest/x", HTTPCommand::REQUEST_BODY_OK, "", 0},
        // A failed parse is recorded and nothing read before the error is kept.
        BodyCase{"DuplicateMember",
                 "{\"a\":1,\"a\":2}",
                 "",
                 {},
                 "PUT",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_INVALID,
                 "{\"a\":1,\"a\":2}",
                 0},
        BodyCase{"Truncated",
                 "{\"user\":\"admin\",\"password\":",
                 "",
                 {},
                 "POST",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_INVALID,
                 "{\"user\":\"admin\",\"password\":",
                 0},
        BodyCase{"OnlyBlanks", "   ", "", {}, "POST", "/rest/x", HTTPCommand::REQUEST_BODY_INVALID, "   ", 0},
        BodyCase{"TopLevelArray",
                 "[1,2]",
                 "",
                 {},
                 "POST",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_INVALID,
                 "[1,2]",
                 0},
        BodyCase{"FormContentTypeIsStillJson",
                 "a=1",
                 "",
                 {{"CONTENT_TYPE", "application/x-www-form-urlencoded"}},
                 "POST",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_INVALID,
                 "a=1",
                 0},
        // An upload's body is text, never refused for not being JSON.
        BodyCase{"MultipartUpload",
                 MULTIPART,
                 "",
                 {{"CONTENT_TYPE", "Multipart/Form-Data; boundary=xyz"}},
                 "POST",
                 UPLOAD_URI,
                 HTTPCommand::REQUEST_BODY_OK,
                 MULTIPART,
                 0},
        BodyCase{"UploadWithoutContentType",
                 MULTIPART,
                 "",
                 {},
                 "POST",
                 "/rest/servers/0/Operations/Upload-File",
                 HTTPCommand::REQUEST_BODY_OK,
                 MULTIPART,
                 0},
        // Only CONTENT_LENGTH bytes are read, and the text ends at a zero byte.
        BodyCase{"ShorterLength",
                 "{\"a\":1}trailing",
                 "7",
                 {},
                 "POST",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_OK,
                 "{\"a\":1}",
                 1},
        BodyCase{"ZeroByte",
                 std::string("{\"a\":1}\0{", 9),
                 "",
                 {},
                 "POST",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_OK,
                 "{\"a\":1}",
                 1},
        BodyCase{"LeadingDigitsCount",
                 "{\"a\":1}",
                 "7 bytes",
                 {},
                 "POST",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_OK,
                 "{\"a\":1}",
                 1},
        BodyCase{"ZeroLength", "{\"a\":1}", "0", {}, "POST", "/rest/x", HTTPCommand::REQUEST_BODY_OK, "", 0},
        BodyCase{
            "NegativeLength", "{\"a\":1}", "-7", {}, "POST", "/rest/x", HTTPCommand::REQUEST_BODY_OK, "", 0},
        BodyCase{"NoDigits", "{\"a\":1}", "abc", {}, "POST", "/rest/x", HTTPCommand::REQUEST_BODY_OK, "", 0},
        BodyCase{
            "AtTheLimit", BIG_OBJECT, "", {}, "POST", "/rest/x", HTTPCommand::REQUEST_BODY_OK, BIG_OBJECT, 1},
        // Above the limit the body is not read and the command says so.
        BodyCase{"AboveTheLimit",
                 std::string(70000, ' '),
                 "",
                 {},
                 "POST",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_TOO_LARGE,
                 "",
                 0},
        BodyCase{"HugeLength",
                 "{}",
                 "99999999999999999999999",
                 {},
                 "POST",
                 "/rest/x",
                 HTTPCommand::REQUEST_BODY_TOO_LARGE,
                 "",
                 0}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

// Keys from QUERY_STRING keep their letter case and the first of two equal keys wins, so "a" is 1
// and not 4. setQuery() lower-cases its keys and adds to those already there, so "A=9" meets the
// existing "a" and changes nothing, while "E" is found as "e".
TEST_F(FCGIHTTPCommandRequestTest, QueryFirstKeyWinsAndSetQueryAddsLowerCaseKeys)
{
    CommandExchange exchange(
        endpoint, requestParameters("GET", "/rest/servers", "", {{"QUERY_STRING", "a=1&b&c=2=3&a=4&D=x"}}),
        "", "/rest");
    http::FCGIHTTPCommand& command = *exchange.command;
    EXPECT_EQ(command.getQuery(), "a=1&b&c=2=3&a=4&D=x");
    EXPECT_EQ(command.getQueryValue("a"), "1");
    EXPECT_EQ(command.getQueryValue("D"), "x");
    // Starts with a text so that the test can see it being overwritten: for "c=2=3" this form
    // leaves an empty result and does not throw.
    std::string out = "left over";
    command.getQueryValue("c", out);
    EXPECT_EQ(out, "");
    try {
        // "b" has no "=", so it is treated as a key that is not there: getQueryValue() throws and
        // findQueryValue() answers nullopt.
        command.getQueryValue("b");
        FAIL() << "no exception";
    } catch (const utils::AppException& e) {
        EXPECT_NE(std::string(e.what()).find("Cann't find value for key b"), std::string::npos);
    }
    // The same lookups that answer an absent key with no value instead.
    EXPECT_EQ(command.findQueryValue("a"), std::optional<std::string>("1"));
    EXPECT_EQ(command.findQueryValue("D"), std::optional<std::string>("x"));
    EXPECT_EQ(command.findQueryValue("b"), std::nullopt);

    command.setQuery("A=9&b&E=5=6&F=7");
    EXPECT_EQ(command.getQueryValue("a"), "1");
    // Here the value is the part between the first two "=", so "E=5=6" gives 5, unlike "c=2=3"
    // from QUERY_STRING above.
    EXPECT_EQ(command.getQueryValue("e"), "5");
    EXPECT_EQ(command.getQueryValue("f"), "7");
    EXPECT_THROW(command.getQueryValue("b"), utils::AppException);
    EXPECT_EQ(command.findQueryValue("e"), std::optional<std::string>("5"));
    EXPECT_EQ(command.findQueryValue("b"), std::nullopt);
    // getQuery() still returns the text of the request; setQuery() only touched the values that
    // are looked up.
    EXPECT_EQ(command.getQuery(), "a=1&b&c=2=3&a=4&D=x");
    exchange.answer();
}

} // namespace
