// The batch plugin: sub-requests run in order, each authenticated with the
// caller's session; internal resources, the login and the batch itself are
// out of reach.
#include "AuthTestSupport.h"

#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/batch/BatchRules.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/support/Reply.h"
#include "support/PluginTestSetUp.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>

namespace {

using http::HTTPCommand;
using http::RestApi;
using launcher::SessionManager;

// A plugin made for these tests, with routes of several access kinds. Its handlers leave marks in
// the answer ("echo", "secret", "open") that show whether they ran, and the two static values tell
// how often echo ran and by when its answer was due.
class BatchProbe : public plugins::BasePlugin {
public:
    BatchProbe(HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<BatchProbe>& routes()
    {
        // The three in-process routes share the open handler, so an "open" member in one of their
        // answers would mean that the route let a request through. Only the route with the
        // controller ID has a path check of its own.
        static const plugins::RouteTable<BatchProbe> table = {
            {RestApi::POST, "/servers/{server_id}/batchprobe/echo", plugins::Access::Session,
             &BatchProbe::echo},
            {RestApi::GET, "/event_/{server_id}/batchprobe", plugins::Access::None, &BatchProbe::internal},
            {RestApi::GET, "/batchprobe/open", plugins::Access::None, &BatchProbe::open},
            {RestApi::POST, "/servers/{server_id}/batchprobe/inside", plugins::Access::InProcess,
             &BatchProbe::open},
            {RestApi::POST, "/batchprobe/inside/{controller_id}", plugins::Access::InProcessWithoutSession,
             &BatchProbe::open, &BatchProbe::controllerInRange},
            {RestApi::POST, "/servers/{server_id}/batchprobe/clock", plugins::Access::InProcessFullOrMonitor,
             &BatchProbe::open},
        };
        return table;
    }

    // When the last echo's answer was due.
    static std::optional<HTTPCommand::Clock::time_point>& lastDue()
    {
        // Empty until an echo runs. It outlives a single test, so a test resets it first to be
        // sure that the value it reads comes from its own batch.
        static std::optional<HTTPCommand::Clock::time_point> due;
        return due;
    }

    // The echo sub-requests run so far.
    static int& echoes()
    {
        // Never set back, so tests take the count before a batch and compare the difference.
        static int count = 0;
        return count;
    }

private:
    // Path check of the controller route: on false it has already filled the reply, and the
    // handler does not run. A controller ID of 65536 ends here as not found.
    static bool controllerInRange(const plugins::RequestTarget& params, plugins::support::Reply& reply)
    {
        if (params.controller().inRange()) {
            return true;
        }
        reply.schemaValidationErrorNotFound();
        return false;
    }
    HTTPCommand::HTTPStatus_ echo(const plugins::RequestTarget& params, const json::Object& request,
                                  json::Object& response)
    {
        // Counted before anything else, so the count covers each run of the handler, whatever
        // becomes of the batch's answer afterwards.
        ++echoes();
        lastDue() = getHTTPCommand()->answerDue();
        response["echo"] = request;
        response["server"] = json::String(params.serverId());
        // A request without the query value gets an empty text, so the member is there either way.
        response["mode"] = json::String(getHTTPCommand()->findQueryValue("mode").value_or(""));
        return HTTPCommand::HTTP_SUCCESS_CREATED;
    }
    HTTPCommand::HTTPStatus_ internal(const plugins::RequestTarget&, const json::Object&,
                                      json::Object& response)
    {
        // Must never show up in a batch answer, as its route is an internal one.
        response["secret"] = json::String("internal");
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
    HTTPCommand::HTTPStatus_ open(const plugins::RequestTarget&, const json::Object&, json::Object& response)
    {
        response["open"] = json::Boolean(true);
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
};

class BatchProbeProxy : public plugins::RoutedPluginProxy<BatchProbe> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream input(text);
    json::Reader::Read(object, input);
    return object;
}

// One sub-request element.
std::string element(const std::string& verb, const std::string& path, const std::string& body = "{\"a\": 1}",
                    const std::string& contentType = "application/json")
{
    // The body goes in unquoted and must be JSON text itself. The path gets the "/test/api"
    // prefix, as a sub-request names its whole URI and not just the part behind the prefix.
    return "{\"uri\": \"" + std::string(authtest::URI_PREFIX) + path + "\", \"verb\": \"" + verb +
           "\", \"header\": {\"contentType\": \"" + contentType + "\"}, \"body\": " + body + "}";
}

// Gives each test a session of user "alice" with read access to server "0", and helpers that send
// a batch and take its answer apart. A test that needs another user, server or access level makes
// its own session and deletes it again.
class Batch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Done once for the suite, since the plugin manager is shared by the whole process and
        // keeps the registration between tests.
        testsupport::registerForEveryApi<BatchProbeProxy>(launcher::Hubrex::get_instance());
    }
    void SetUp() override
    {
        // A new session for each test, deleted in TearDown, so no test finds the state that an
        // earlier one left in its session.
        std::string type = "HOST";
        m_session = SessionManager::get_instance()->createExternalSession(
            "", "alice", utils::System::READACCESS, type, "0");
    }
    void TearDown() override { SessionManager::get_instance()->deleteSession(m_session); }

    authtest::Outcome batch(const std::string& elements, const std::string& cookie,
                            const std::string& server = "0")
    {
        // The elements are the comma-separated inside of the list, and "" makes an empty one. An
        // empty server gives the path "/servers//batch".
        return authtest::dispatch("POST", "/servers/" + server + "/batch",
                                  parse("{\"requests\": [" + elements + "]}"), cookie);
    }
    // The answer as the client reads it: the batch writes its sub-requests'
    // answers as text.
    static json::Object seen(const json::Object& body)
    {
        // Writing and reading back turns answers kept as text into JSON elements that can be
        // indexed. Numbers come back as json::Number, which is why the tests compare them with
        // doubles.
        std::string text;
        json::Writer::Write(body, text);
        return parse(text);
    }
    static json::Object seen(const authtest::Outcome& outcome) { return seen(outcome.body()); }
    static json::Object answerOf(const authtest::Outcome& outcome, std::size_t index)
    {
        // The answer's body for the sub-request at this place, returned as a copy because the
        // parsed document is a temporary.
        return seen(outcome)["responses"][index]["response"]["body"];
    }
    static json::Object echoOf(const authtest::Outcome& outcome, std::size_t index)
    {
        // The body of the request as the batch repeats it to the client, which is not the same as
        // what the handler received.
        return seen(outcome)["responses"][index]["request"]["body"];
    }

    http::SessionID m_session;
};

TEST_F(Batch, SubRequestsRunInOrderAndAreEchoed)
{
    // Four kinds in one batch: an echo with a query, a path that no plugin serves, an echo whose
    // content type is not JSON, and an open resource. All four get a place in the answer, so the
    // unserved one does not stop those after it.
    authtest::Outcome outcome = batch(
        element("POST", "/servers/0/batchprobe/echo?Mode=Fast") + "," + element("GET", "/servers/0/nowhere") +
            "," + element("POST", "/servers/0/batchprobe/echo", "{\"a\": 2}", "text/plain") + "," +
            element("GET", "/batchprobe/open"),
        authtest::sessionCookie(m_session));
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.status());
    // A batch that ran has no status object of its own; each sub-request's result stands in its
    // response.
    EXPECT_EQ(outcome.body().end(), outcome.body().Find("status"));
    const json::Object body = seen(outcome);
    const json::Array& responses = body["responses"];
    ASSERT_EQ(4u, responses.Size());

    const json::Object& echoed = answerOf(outcome, 0);
    EXPECT_EQ(1.0, static_cast<const json::Number&>(echoed["echo"]["a"]).Value());
    // The query says "Mode" and the handler asks for "mode": the name is matched in any letter
    // case while the value keeps its capital.
    EXPECT_EQ("Fast", static_cast<const json::String&>(echoed["mode"]).Value());
    EXPECT_TRUE(answerOf(outcome, 1).Empty());
    // Not JSON: the handler gets an empty body while the echo shows what was sent.
    EXPECT_TRUE(static_cast<const json::Object&>(answerOf(outcome, 2)["echo"]).Empty());
    EXPECT_EQ(2.0, static_cast<const json::Number&>(responses[2]["request"]["body"]["a"]).Value());
    EXPECT_TRUE(static_cast<const json::Boolean&>(answerOf(outcome, 3)["open"]).Value());

    // The IDs are the places in the request, counted from 0, so a client can match answers to
    // requests, the unserved one included.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<double>(i),
                  static_cast<const json::Number&>(responses[i]["request"]["id"]).Value());
    }
    EXPECT_EQ("/test/api/servers/0/nowhere",
              static_cast<const json::String&>(responses[1]["request"]["uri"]).Value());
    EXPECT_EQ("GET", static_cast<const json::String&>(responses[1]["request"]["verb"]).Value());
}

TEST_F(Batch, EachSubRequestIsAuthenticatedWithTheCallersSession)
{
    // The protected and the open resource go together, so an empty first answer beside a filled
    // second one shows that only the authentication stopped the first.
    const std::string protectedEcho = element("POST", "/servers/0/batchprobe/echo");
    const std::string openResource = element("GET", "/batchprobe/open");
    // No cookie, a well-formed cookie of a session that does not exist, and a cookie that is no
    // session ID. The batch itself succeeds with each of them, as the check is made for each
    // sub-request.
    for (const std::string& cookie :
         {std::string(), authtest::sessionCookie(http::SessionID()), std::string("SESSIONID=garbage")}) {
        authtest::Outcome outcome = batch(protectedEcho + "," + openResource, cookie);
        ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.status()) << cookie;
        EXPECT_TRUE(answerOf(outcome, 0).Empty()) << cookie;
        EXPECT_FALSE(answerOf(outcome, 1).Empty()) << cookie;
    }
    // A server the session is not logged in to.
    authtest::Outcome other =
        batch(element("POST", "/servers/7/batchprobe/echo"), authtest::sessionCookie(m_session));
    EXPECT_TRUE(answerOf(other, 0).Empty());
    // The path is lower-cased as the web front does: the session holds lower-case ids.
    std::string type = "HOST";
    // The session is made for "abc" and the request asks for "ABC". Without the lower-casing the
    // two would not match and the answer would be empty.
    const http::SessionID lower = SessionManager::get_instance()->createExternalSession(
        "", "bob", utils::System::READACCESS, type, "abc");
    authtest::Outcome upper =
        batch(element("POST", "/SERVERS/ABC/BatchProbe/Echo"), authtest::sessionCookie(lower));
    EXPECT_EQ("abc", static_cast<const json::String&>(answerOf(upper, 0)["server"]).Value());
    SessionManager::get_instance()->deleteSession(lower);
}

TEST_F(Batch, EchoesCarryNoPasswords)
{
    // Passwords at the top, in another letter case, in an object, in a list and in a list within a
    // list, and the word once as a plain list value. Each has its own text, so a failing
    // comparison shows which one came through.
    const std::string body = "{\"a\": 1, \"password\": \"TopSecret42\", \"PassWord\": \"TopSecret43\", "
                             "\"nested\": {\"password\": \"TopSecret44\", \"list\": [{\"password\": "
                             "\"TopSecret45\", \"z\": 2}, [{\"password\": \"TopSecret46\"}], \"password\"]}}";
    // Run, refused for want of a session, and served by no plugin.
    const std::string cookie = authtest::sessionCookie(m_session);
    authtest::Outcome ran = batch(element("POST", "/servers/0/batchprobe/echo", body), cookie);
    authtest::Outcome unauthenticated = batch(element("POST", "/servers/0/batchprobe/echo", body), "");
    authtest::Outcome unknown = batch(element("POST", "/servers/0/nowhere", body), cookie);

    // The handler got the body whole; its echo lost every password member.
    EXPECT_EQ(parse(body), static_cast<const json::Object&>(answerOf(ran, 0)["echo"]));
    // Members are removed by name, at any depth and in any letter case. An object that held only a
    // password stays as {}, so the places in a list do not shift, and the text "password" stays
    // because it is a value and not a member's name.
    EXPECT_EQ(parse("{\"a\": 1, \"nested\": {\"list\": [{\"z\": 2}, [{}], \"password\"]}}"), echoOf(ran, 0));
    // A sub-request that did not run echoes nothing at all, not even its harmless "a" member.
    EXPECT_TRUE(echoOf(unauthenticated, 0).Empty());
    EXPECT_TRUE(echoOf(unknown, 0).Empty());
}

TEST_F(Batch, TemplateValuesThatCouldChangeAChildPathAreRefused)
{
    // The session lists this very server id, so only the value check stops it.
    std::string type = "HOST";
    const http::SessionID session = SessionManager::get_instance()->createExternalSession(
        "", "carol", utils::System::READACCESS, type, "x%y");
    // The open resource beside it still answers, so the refusal concerns the one sub-request and
    // not the batch.
    authtest::Outcome outcome =
        batch(element("POST", "/servers/x%y/batchprobe/echo") + "," + element("GET", "/batchprobe/open"),
              authtest::sessionCookie(session));
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.status());
    EXPECT_TRUE(answerOf(outcome, 0).Empty());
    EXPECT_FALSE(answerOf(outcome, 1).Empty());
    SessionManager::get_instance()->deleteSession(session);
}

TEST_F(Batch, InternalResourcesLoginAndBatchAreOutOfReach)
{
    const std::string cookie = authtest::sessionCookie(m_session);
    // The first five elements are out of reach and the sixth is allowed; the loop below stops at 5
    // for that reason. Keep the allowed one last when adding to the list.
    authtest::Outcome outcome = batch(
        element("GET", "/event_/0/batchprobe") + "," +
            element("POST", "/servers/0/login",
                    "{\"username\": \"u\", \"password\": \"p\", \"authentication\": {\"type\": \"HOST\"}}") +
            "," + element("GET", "/servers/0/login") + "," +
            element("POST", "/servers/0/batch", "{\"requests\": []}") + "," + element("DELETE", "/user_") +
            "," + element("GET", "/servers/0/session"),
        cookie);
    ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.status());
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(answerOf(outcome, i).Empty()) << i;
        // Nothing a refused sub-request carried is echoed, the login's password included.
        EXPECT_TRUE(echoOf(outcome, i).Empty()) << i;
    }
    // A resource of the caller's session stays reachable.
    EXPECT_EQ("SESSION",
              static_cast<const json::String&>(answerOf(outcome, 5)["value"]["self"]["type"]).Value());
    // The caller's session is still there, so neither the refused login nor the refused DELETE had
    // an effect on it.
    EXPECT_EQ(SessionManager::get_instance()->getSessionCount(m_session), 1u);
}

// A sub-request's answer is the body the same request gets from outside: a
// route for in-process requests only refuses it (its path check first), and
// its handler never runs, whatever the session's access.
TEST_F(Batch, InProcessRoutesAnswerAsFromOutside)
{
    std::string type = "HOST";
    // Full access beside the read access of the fixture's session: the same refusal for both shows
    // that a higher level does not open these routes.
    const http::SessionID fullSession = SessionManager::get_instance()->createExternalSession(
        "", "bob", utils::System::FULLACCESS, type, "0");
    for (const http::SessionID& session : {m_session, fullSession}) {
        const std::string cookie = authtest::sessionCookie(session);
        // The three in-process routes, the one with a controller ID twice: 0 passes its path check
        // and 65536 does not, so both orders of refusal are covered.
        for (const char* path : {"/servers/0/batchprobe/inside", "/batchprobe/inside/0",
                                 "/batchprobe/inside/65536", "/servers/0/batchprobe/clock"}) {
            // The same request sent directly serves as the model for the batch's answer, so this
            // test needs no copy of the refusal's text.
            const authtest::Outcome outside =
                authtest::dispatchFrom("127.0.0.1", "POST", path, json::Object(), cookie);
            EXPECT_EQ(outside.body().Find("open"), outside.body().end()) << path;
            authtest::Outcome outcome = batch(element("POST", path), cookie);
            ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.status()) << path;
            // The outside body also goes through seen(), so that both sides have been written and
            // read back and hold the same kinds of elements.
            EXPECT_TRUE(answerOf(outcome, 0) == seen(outside.body())) << path;
            EXPECT_TRUE(echoOf(outcome, 0).Empty()) << path;
        }
        // The path check's own answer comes through.
        const authtest::Outcome outside =
            authtest::dispatchFrom("127.0.0.1", "POST", "/batchprobe/inside/65536", json::Object(), cookie);
        // Shows that the comparison above was not one of two empty bodies: the path check's
        // refusal has content of its own.
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, outside.status());
        EXPECT_FALSE(outside.body().Empty());
    }
    SessionManager::get_instance()->deleteSession(fullSession);
}

TEST_F(Batch, EmptyAndMalformedBatches)
{
    // An empty list is a success, but the answer has no "responses" member, so a client must not
    // count on finding one.
    authtest::Outcome empty = batch("", authtest::sessionCookie(m_session));
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, empty.status());
    EXPECT_EQ(empty.body().end(), empty.body().Find("responses"));

    // An entirely empty body counts as nothing to do and succeeds even without a session. A body
    // that has members but no "requests" is refused; see the next test.
    authtest::Outcome nothing = authtest::dispatch("POST", "/servers/0/batch", json::Object());
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, nothing.status());
    EXPECT_TRUE(nothing.body().Empty());

    // The missing server ID is found before the sub-request runs, and unlike a bad verb it is
    // reported with a status object.
    authtest::Outcome noServer = batch(element("GET", "/batchprobe/open"), "", "");
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, noServer.status());
    EXPECT_EQ(69633u, noServer.code());

    // A verb outside the sixteen texts refuses the whole batch without a
    // status object, none of the answers so far among it.
    authtest::Outcome badVerb =
        batch(element("get", "/batchprobe/open") + "," + element("GET", "/batchprobe/open"),
              authtest::sessionCookie(m_session));
    // Two results that differ: the dispatch worked, as a plugin took the request, while the
    // command's own status holds the refusal.
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, badVerb.dispatched);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, badVerb.status());
    EXPECT_TRUE(badVerb.body().Empty());
    // Here the good sub-request comes first. Its answer must be gone too, so the refusal discards
    // what was already gathered.
    authtest::Outcome laterBadVerb =
        batch(element("GET", "/batchprobe/open") + "," + element("get", "/batchprobe/open"),
              authtest::sessionCookie(m_session));
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, laterBadVerb.status());
    EXPECT_TRUE(laterBadVerb.body().Empty());
}

// A member of another kind refuses the whole batch with Invalid Input before
// any sub-request runs, even in a later element; a missing one keeps the
// request's starting status and what was answered up to there.
TEST_F(Batch, AMemberOfAnotherKindRefusesTheBatchBeforeAnySubRequest)
{
    const std::string cookie = authtest::sessionCookie(m_session);
    const std::string first = element("POST", "/servers/0/batchprobe/echo");
    // Apart from the first, the cases open with a valid echo. The check therefore has to look at
    // the whole list before running anything, or the echo would raise the count.
    const struct {
        const char* what;
        std::string body;
    } kinds[] = {
        {"requests an object", "{\"requests\": {}}"},
        {"an element a text", "{\"requests\": [" + first + ", \"x\"]}"},
        {"a verb a number",
         "{\"requests\": [" + first + ", {\"verb\": 1, \"header\": {\"contentType\": \"text/plain\"}}]}"},
        {"a header a text", "{\"requests\": [" + first + ", {\"verb\": \"GET\", \"header\": \"x\"}]}"},
        {"a content type a number",
         "{\"requests\": [" + first + ", {\"verb\": \"GET\", \"header\": {\"contentType\": 5}}]}"},
    };
    for (const auto& c : kinds) {
        const int before = BatchProbe::echoes();
        // Code and text are the same for all the kinds, so the client is not told which member was
        // at fault.
        authtest::Outcome refused = authtest::dispatch("POST", "/servers/0/batch", parse(c.body), cookie);
        EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, refused.status()) << c.what;
        EXPECT_EQ(2u, refused.code()) << c.what;
        EXPECT_EQ("Invalid Input", refused.description()) << c.what;
        EXPECT_EQ(before, BatchProbe::echoes()) << c.what;
    }

    // A missing member instead of a wrong one: refused with an empty body, without the status
    // object of the cases above.
    authtest::Outcome noRequests =
        authtest::dispatch("POST", "/servers/0/batch", parse("{\"other\": 1}"), cookie);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, noRequests.status());
    EXPECT_TRUE(noRequests.body().Empty());
    // The first sub-request has run by the time the missing header of the second is found, so its
    // answer stays in the refused batch and the second one's place is empty.
    authtest::Outcome noHeader = batch(first + ", {\"verb\": \"GET\"}", cookie);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, noHeader.status());
    EXPECT_EQ(parse("{\"a\": 1}"), static_cast<const json::Object&>(answerOf(noHeader, 0)["echo"]));
    EXPECT_TRUE(answerOf(noHeader, 1).Empty());
}

// The test configuration's bounds: 6 sub-requests, 16384 bytes of body and
// 8192 bytes of answer. A batch past one is refused whole with 413 and
// answers nothing of its sub-requests; those past the count or the body do
// not run. Each sub-request's answer is due with the batch's, within the
// longest event poll's wait (55 seconds here).
TEST_F(Batch, ABatchPastABoundIsRefusedWhole)
{
    const std::string cookie = authtest::sessionCookie(m_session);
    // Joins copies with commas, so a count of 3 gives "one,one,one". The count must be at least 1,
    // as the first copy is always there.
    const auto times = [](const std::string& one, int count) {
        std::string elements = one;
        for (int i = 1; i < count; ++i) {
            elements += "," + one;
        }
        return elements;
    };
    const std::string echo = element("POST", "/servers/0/batchprobe/echo");
    // About 6,300 bytes of answer each: the text in the answer and in its echo.
    const std::string large =
        element("POST", "/servers/0/batchprobe/echo", "{\"text\": \"" + std::string(3000, 'x') + "\"}");
    // One element alone goes past the 16384 bytes, so the count of sub-requests cannot be what
    // refuses it.
    const std::string longBody =
        element("POST", "/servers/0/batchprobe/echo", "{\"text\": \"" + std::string(17000, 'x') + "\"}");
    // A null description marks a case that succeeds. The last field is the number of echoes that
    // run, which need not be 0 for a refused batch.
    const struct {
        const char* what;
        std::string elements;
        HTTPCommand::HTTPStatus_ status;
        const char* description; // of a refusal
        int ran;
    } cases[] = {
        {"as many sub-requests as a batch holds", times(echo, 6), HTTPCommand::HTTP_SUCCESS_OK, nullptr, 6},
        {"one more", times(echo, 7), HTTPCommand::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE,
         "Request body too large", 0},
        {"a body past its bound", longBody, HTTPCommand::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE,
         "Request body too large", 0},
        {"an answer within its bound", large, HTTPCommand::HTTP_SUCCESS_OK, nullptr, 1},
        {"an answer past its bound", times(large, 3), HTTPCommand::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE,
         "Batch answer too large", 2},
    };
    // Three large echoes send about 9,400 bytes, which is within the body bound. The first answer
    // of some 6,300 bytes fits into 8192, the second brings the sum to about 12,600 and the batch
    // is refused there, so two have run and the third has not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = BatchProbe::echoes();
        BatchProbe::lastDue().reset();
        // The batch's own starting time cannot be seen from here, so it is enclosed between two
        // readings of the clock, taken before and after the request.
        const HTTPCommand::Clock::time_point start = HTTPCommand::Clock::now();
        // From a client, as its body's bytes count.
        const authtest::Outcome outcome = authtest::dispatchFrom(
            "127.0.0.1", "POST", "/servers/0/batch", parse("{\"requests\": [" + c.elements + "]}"), cookie);
        const HTTPCommand::Clock::time_point end = HTTPCommand::Clock::now();
        EXPECT_EQ(c.status, outcome.status());
        EXPECT_EQ(c.ran, BatchProbe::echoes() - before);
        if (c.description != nullptr) {
            EXPECT_EQ(2u, outcome.code());
            EXPECT_EQ(c.description, outcome.description());
            EXPECT_EQ(outcome.body().end(), outcome.body().Find("responses"));
            // A refused batch has no responses to count, and its due time is not checked.
            continue;
        }
        EXPECT_EQ(static_cast<std::size_t>(c.ran),
                  static_cast<const json::Array&>(seen(outcome)["responses"]).Size());
        ASSERT_TRUE(BatchProbe::lastDue().has_value());
        // The due time is 55 seconds after some moment between start and end, so it must lie
        // between the two readings with 55 seconds added to each.
        EXPECT_GE(*BatchProbe::lastDue(), start + std::chrono::seconds(55));
        EXPECT_LE(*BatchProbe::lastDue(), end + std::chrono::seconds(55));
    }
}

TEST(BatchRules, RefusedTemplates)
{
    // A segment that ends in an underscore is refused at the start or the end of a template and in
    // any letter case, here with the last argument true. Login and batch are refused by their
    // paths, the login even with that argument false. The session resource looks much like them
    // and must stay allowed.
    EXPECT_TRUE(plugins::batch::refusedInBatch(RestApi(RestApi::DELETE, "/user_", true)));
    EXPECT_TRUE(plugins::batch::refusedInBatch(RestApi(RestApi::GET, "/nextEventSubscriptionUri_", true)));
    EXPECT_TRUE(plugins::batch::refusedInBatch(RestApi(RestApi::GET, "/event_/{id}", true)));
    EXPECT_TRUE(plugins::batch::refusedInBatch(RestApi(RestApi::POST, "/servers/{server_id}/batch", true)));
    EXPECT_TRUE(plugins::batch::refusedInBatch(RestApi(RestApi::GET, "/servers/{server_id}/login", false)));
    EXPECT_FALSE(plugins::batch::refusedInBatch(RestApi(RestApi::GET, "/servers/{server_id}/session", true)));
    EXPECT_TRUE(plugins::batch::refusedInBatch(RestApi(RestApi::GET, "/User_", true)));
    EXPECT_TRUE(plugins::batch::refusedInBatch(RestApi(
        RestApi::GET, "/controller/{controller_id}/physicaldevice/{physical_device_id}/support_", true)));
    // Public resources stay reachable, whatever their names.
    EXPECT_FALSE(plugins::batch::refusedInBatch(RestApi(RestApi::GET, "/systems_/{server_id}", false)));

    std::string path;
    std::string query;
    // The path ends at the first question mark and is lower-cased. The query keeps its letter case
    // and later question marks, so "Fields=Size?x" comes out whole.
    plugins::batch::splitSubRequestPath("/Servers/AB/Disks?Fields=Size?x", path, query);
    EXPECT_EQ("/servers/ab/disks", path);
    EXPECT_EQ("Fields=Size?x", query);
}

} // namespace
