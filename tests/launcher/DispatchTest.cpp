// Registration and dispatch through the plugin manager, with probe plugins
// registered by the test and in-process (cloned) commands.
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RestApiStatistics.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/model/ControllerFamilyAnswers.h"
#include "support/CompactJson.h"
#include "support/PluginTestSetUp.h"
#include "utils/Exceptions.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

// When positive on a thread, the allocation that brings it to zero fails
// there: a handler that meets an exhausted memory at any point.
thread_local long t_allocationsBeforeFailure = 0;

} // namespace

// Every form of plain new and delete is replaced, so that each pair meets.
void* operator new(std::size_t size)
{
    // The counter moves only while positive, so zero means that no failure is planned. With 3 set,
    // the first two calls take it to 2 and 1 and get memory, and the third takes it to 0 and
    // throws. It then rests at zero, so the allocations made while the failure is being answered
    // succeed again.
    if (t_allocationsBeforeFailure > 0 && --t_allocationsBeforeFailure == 0) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would read as exhausted memory here. Asking for one byte
    // gives a zero-sized new a pointer of its own.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    // Passing through the scalar form counts an array allocation once, in the same counter.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // This form may not throw, so a planned or a real failure becomes the null pointer its callers
    // test for. It still uses up a step of the counter.
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}
void operator delete(void* memory) noexcept
{
    // The counterpart of malloc in operator new. free takes a null pointer, so deleting null needs
    // no test.
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    // The size is not needed, since malloc keeps its own record of a block. The form must still be
    // replaced, because a compiler may choose it for an ordinary delete expression.
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    // The language calls this form when a constructor throws after a nothrow new has already
    // obtained the memory.
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

namespace {

using http::HTTPCommand;
using http::RestApi;

// Each route drives the dispatch into one situation: a plain answer, an escaping exception, a
// failing allocation, a slow call, or calls of other plugins in the same process. Handlers report
// what they saw as members of the response, and the tests read it from the child command
// afterwards.
class ProbePlugin : public plugins::BasePlugin {
public:
    ProbePlugin(HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    // The "unbound" row has no handler yet: registered, answered 404.
    static const plugins::RouteTable<ProbePlugin>& routes()
    {
        // Built once, on the first call, and shared by every instance. It is static because the
        // rows are also read where no plugin object exists, as the RouteTable test does. The
        // handlers are private, yet their addresses can be taken here since this is a member of
        // the class.
        static const plugins::RouteTable<ProbePlugin> table = {
            {RestApi::GET, "/probe/{probe_id}", plugins::Access::Session, &ProbePlugin::read},
            {RestApi::POST, "/probe/{probe_id}/fail", plugins::Access::Session, &ProbePlugin::fail},
            {RestApi::POST, "/probe/{probe_id}/familyfail", plugins::Access::Session,
             &ProbePlugin::familyFail},
            {RestApi::GET, "/probe/{probe_id}/busy", plugins::Access::Session, &ProbePlugin::busy},
            {RestApi::GET, "/probe/{probe_id}/nested", plugins::Access::Session, &ProbePlugin::nested},
            {RestApi::GET, "/probe/{probe_id}/unbound", plugins::Access::Session, nullptr},
            {RestApi::GET, "/probe/{probe_id}/chain", plugins::Access::Session, &ProbePlugin::chain},
            {RestApi::GET, "/probe/{probe_id}/append", plugins::Access::Session, &ProbePlugin::append},
            {RestApi::GET, "/probe/{probe_id}/build", plugins::Access::Session, &ProbePlugin::build},
        };
        return table;
    }

private:
    HTTPCommand::HTTPStatus_ read(const plugins::RequestTarget& parameters, const json::Object&,
                                  json::Object& response)
    {
        // Values are keyed by the placeholder as the template writes it, braces included: for
        // "/probe/42" the key "{probe_id}" holds "42".
        response["id"] = json::String(parameters.values().at("{probe_id}"));
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
    // Throws what its id names, after writing part of a document.
    HTTPCommand::HTTPStatus_ fail(const plugins::RequestTarget& parameters, const json::Object&,
                                  json::Object& response)
    {
        // This member shows which answers keep what the handler had written: the "plugin" and
        // "input" kinds keep it beside their status, the other kinds end in a document without it.
        response["partial"] = json::String("half a document");
        // throwKind never returns, which is why no status is returned after it.
        throwKind(parameters.values().at("{probe_id}"), response);
    }
    // The same, thrown by a family's builder whose answer the handler returns
    // as its own.
    HTTPCommand::HTTPStatus_ familyFail(const plugins::RequestTarget& parameters, const json::Object& request,
                                        json::Object& response)
    {
        response["partial"] = json::String("half a document");
        plugins::model::FamilyTarget target;
        // The builder receives the target and not the path's values, so the kind to throw travels
        // in the target's requestUri.
        target.requestUri = parameters.values().at("{probe_id}");
        return plugins::model::answerFamily({&throwingBuilder}, *this, target, request, response);
    }
    // Static, so that its address is an ordinary function pointer that can stand in the list given
    // to answerFamily.
    static HTTPCommand::HTTPStatus_ throwingBuilder(const plugins::BasePlugin&,
                                                    const plugins::model::FamilyTarget& target,
                                                    const json::Object&, json::Object& response)
    {
        throwKind(target.requestUri, response);
    }
    // A kind without a branch of its own, such as the "runtime" of the tests, ends in the
    // runtime_error on the last line. A misspelt kind does the same, so new kinds need a branch
    // before it.
    [[noreturn]] static void throwKind(const std::string& kind, const json::Object& response)
    {
        if (kind == "plugin") {
            // The number and the text come back unchanged as code and description of the answer's
            // status entry.
            throw utils::PluginException(__FILE__, __LINE__, "controller gone", 69634);
        }
        if (kind == "input") {
            throw utils::InputException(__FILE__, __LINE__, "Invalid controller id");
        }
        if (kind == "memory") {
            throw std::bad_alloc();
        }
        if (kind == "other") {
            // An int has no std::exception base, so a handler for std::exception does not see it;
            // only a catch of everything or of int does.
            throw 42;
        }
        if (kind == "query") {
            throw utils::AppException(__FILE__, __LINE__, "no query value");
        }
        if (kind == "json") {
            // The document is const here, so the subscript cannot add the absent member as the
            // assignments in the handlers do. The cast marks the result as deliberately unused.
            static_cast<void>(response["missing"]);
        }
        throw std::runtime_error("probe failure");
    }
    // Builds a document while the allocation s_failAt from its start fails.
    HTTPCommand::HTTPStatus_ build(const plugins::RequestTarget&, const json::Object&, json::Object& response)
    {
        // Set inside the handler, so allocations made by the dispatch before this point do not
        // count. An s_failAt of zero leaves the counter off and the document is built undisturbed.
        t_allocationsBeforeFailure = s_failAt;
        json::Array drives;
        // Eight objects with a number and a string each spread the allocations over strings,
        // elements, objects and the growing array, so that successive values of s_failAt hit
        // different states of a half-built document.
        for (int i = 0; i < 8; ++i) {
            json::Object drive;
            drive["id"] = json::Number(i);
            drive["name"] = json::String("drive " + std::to_string(i));
            drives.Insert(drive);
        }
        // Still counted: storing the array in the response is one of the places where memory may
        // run out.
        response["drives"] = drives;
        // Reached only if no allocation failed, in which case the counter may still be positive.
        // Left so, it would fail some later allocation on this thread, outside the handler. After
        // a failure it is zero already.
        t_allocationsBeforeFailure = 0;
        return HTTPCommand::HTTP_SUCCESS_OK;
    }

public:
    // Static because the plugin object is made during the dispatch, where a test cannot reach it.
    // The test sets it before a request and puts it back to zero afterwards.
    static long s_failAt;

private:
    // Reports whether the caller's session counts as active during the call.
    HTTPCommand::HTTPStatus_ busy(const plugins::RequestTarget&, const json::Object&, json::Object& response)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        // The clone carries the cookie of the parent command, so this is the session that the
        // fixture created.
        const http::SessionID session = getHTTPCommand()->getSessionCookie()->getSessionId();
        // The verdict is an HTTP status stored as a number; the test expects 200. It must be taken
        // here, inside the call, because the call's end refreshes the session.
        response["verdict"] =
            json::Number(launcher::SessionManager::get_instance()->verifySession(session, ""));
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
    HTTPCommand::HTTPStatus_ nested(const plugins::RequestTarget&, const json::Object&,
                                    json::Object& response)
    {
        // Two calls in the same process: a path that no plugin serves, and one that read() of this
        // class answers with "inner" as its id. Their statuses become numbers in this response, so
        // the test sees them although the children are gone by then.
        const RestApi unknown(RestApi::GET, "/nowhere", true);
        response["unknown"] = json::Number(executePlugin(&unknown));
        const RestApi known(RestApi::GET, "/probe/inner", true);
        json::Object inner;
        response["known"] = json::Number(executePlugin(&known, inner));
        // Copied after the call above, which fills the document.
        response["inner"] = inner;
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
    // Hands a document to a child and back, and keeps a child with its answer.
    HTTPCommand::HTTPStatus_ chain(const plugins::RequestTarget&, const json::Object&, json::Object& response)
    {
        const RestApi append(RestApi::GET, "/probe/1/append", true);
        json::Object carried;
        carried["before"] = json::String("kept");
        // The last argument goes both ways: the child starts with it as its response document, and
        // the child's additions are in it afterwards. The empty object in the middle is the
        // request.
        response["chained"] = json::Number(executePluginWithResponse(&append, json::Object(), carried));
        response["carried"] = carried;

        const RestApi inner(RestApi::GET, "/probe/inner", true);
        json::Object answer;
        HTTPCommand* child = nullptr;
        executePlugin(&inner, answer, child);
        // The caller owns the child that this overload hands out. Taking it into a unique_ptr at
        // once frees it on every way out of the handler.
        std::unique_ptr<HTTPCommand> owned(child);
        // The pointer is tested first, so a call that hands out no child gives false instead of
        // reading through null. Equal documents show that the caller's answer was not taken away
        // from the child.
        response["childKeepsItsBody"] = json::Boolean(owned && owned->getResponseBody() == answer);
        response["answer"] = answer;
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
    HTTPCommand::HTTPStatus_ append(const plugins::RequestTarget&, const json::Object&,
                                    json::Object& response)
    {
        // Find looks without adding the name. The member is true only if the document handed in by
        // chain() was there before this handler ran.
        response["sawBefore"] = json::Boolean(response.Find("before") != response.end());
        return HTTPCommand::HTTP_SUCCESS_OK;
    }
};

// Zero plans no failure.
long ProbePlugin::s_failAt = 0;

// Announces the routes of ProbePlugin with a version and a name chosen for each object, so that
// the registration tests can tell apart proxies that serve the same template.
class ProbePluginProxy : public plugins::RoutedPluginProxy<ProbePlugin> {
public:
    explicit ProbePluginProxy(const plugins::PluginHost* host, std::string version = "1.00.00",
                              std::string name = "")
        : RoutedPluginProxy(host), m_version(std::move(version)), m_name(std::move(name))
    {
    }
    std::string getPluginVersion() const override { return m_version; }
    std::string getPluginName() const override
    {
        // An empty name means the one that the base class derives from the class name, which is
        // "ProbePlugin" here.
        return m_name.empty() ? BasePluginProxy::getPluginName() : m_name;
    }

private:
    std::string m_version;
    std::string m_name;
};

// Gives each test a session of its own and a parent command bound to it. Requests are clones of
// that parent, dispatched in the test's process without a web server.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
        // This runs before each test while the plugin manager is one shared instance, so the same
        // rows are registered repeatedly; proxies of an equal version leave the first in place.
        // Call counts may therefore start above zero, and tests compare them before and after.
        testsupport::registerForEveryApi<ProbePluginProxy>(hubrex);
        m_session =
            launcher::SessionManager::get_instance()->createSession("probe", utils::System::READACCESS);
        // Needs the session from the step above, because its id goes into the cookie that the
        // clones carry.
        m_parent.reset(http::FCGIHTTPCommand::create(
            http::SessionCookie::create(m_session, http::Cookie::getCookieDefaultPath()), "/prefix"));
    }
    void TearDown() override { launcher::SessionManager::get_instance()->deleteSession(m_session); }

    // Dispatches a clone of the parent command; the dispatch result and the child.
    std::pair<HTTPCommand::HTTPStatus_, std::unique_ptr<HTTPCommand>> run(RestApi::RestVerb_ verb,
                                                                          const std::string& uri)
    {
        std::unique_ptr<HTTPCommand> child(m_parent->clone(RestApi(verb, uri, true)));
        // The result speaks of the dispatch alone: it is 200 once a row was found, even if the
        // handler threw or is absent. What the request itself is answered stands in the child's
        // response status, so tests check the two separately.
        const HTTPCommand::HTTPStatus_ result = launcher::Hubrex::get_instance()->execute(child.get());
        return {result, std::move(child)};
    }

    // The key may be a concrete path: "/probe/x" finds the entry of "/probe/{probe_id}". A path
    // that matches no template counts as zero calls.
    static std::uint32_t countOf(const RestApi& key)
    {
        const launcher::Hubrex::RestApiMap& apis = launcher::Hubrex::get_instance()->getApiList();
        auto found = apis.find(key);
        return found == apis.end() ? 0 : found->second->count;
    }

    // Created in SetUp and deleted in TearDown, so that no session outlives its test.
    http::SessionID m_session;
    // Serves only as the source of clones; it is not dispatched itself.
    std::unique_ptr<HTTPCommand> m_parent;
};

TEST_F(Dispatch, MatchingTemplateRunsItsHandlerWithTheTemplateValues)
{
    // Asking with "x" while the request uses "42" shows that calls are counted for the template
    // and not for the single path.
    const std::uint32_t before = countOf(RestApi(RestApi::GET, "/probe/x", true));
    auto outcome = run(RestApi::GET, "/probe/42");
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.first);
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.second->getResponseStatus());
    // The subscript gives the general element type, so each read casts to the type that the
    // handler stored. static_cast makes no check at run time: if a handler's type changes, these
    // reads must change with it.
    EXPECT_EQ("42", static_cast<const json::String&>(outcome.second->getResponseBody()["id"]).Value());
    EXPECT_EQ(before + 1, countOf(RestApi(RestApi::GET, "/probe/x", true)));
}

TEST_F(Dispatch, VerbIsPartOfTheKey)
{
    // Three misses with one answer: a verb the path does not have, a GET on a path that has only a
    // POST row, and a path with too few segments for any template. The refusal is the dispatch
    // result itself, unlike a handler's error.
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED, run(RestApi::PUT, "/probe/42").first);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED, run(RestApi::GET, "/probe/42/fail").first);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED, run(RestApi::GET, "/probe").first);
}

// The compact form lets a test compare a whole document with one string literal.
std::string bodyOf(HTTPCommand& command)
{
    return testsupport::compactJson(command.getResponseBody());
}

// Whatever leaves a handler is its request's answer, and the call is counted.
TEST_F(Dispatch, EscapedExceptionsAnswerThroughTheCatalogue)
{
    // The kind becomes the id in the path, as in "/probe/plugin/fail", where throwKind reads it.
    // Status and body are those of the child command.
    const struct {
        const char* kind;
        HTTPCommand::HTTPStatus_ status;
        const char* body;
    } cases[] = {
        {"plugin", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
         R"({"partial":"half a document","status":[{"code":69634,"description":"controller gone"}]})"},
        {"input", HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
         R"({"partial":"half a document","status":[{"code":2,"description":"Invalid controller id"}]})"},
        {"runtime", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
         R"({"status":[{"code":1,"description":"failure"}]})"},
        // A strict read of the JSON model and a plain AppException are the
        // server's faults too: never the starting 400 with half a document.
        {"json", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
         R"({"status":[{"code":1,"description":"failure"}]})"},
        {"query", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
         R"({"status":[{"code":1,"description":"failure"}]})"},
        {"memory", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
         R"({"status":[{"code":1,"description":"failure"}]})"},
        {"other", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
         R"({"status":[{"code":1,"description":"failure"}]})"},
    };
    // A handler that returns a family's answer (model::answerFamily) answers
    // what the family's builder lets escape as it would have answered the
    // same thrown by itself.
    for (const char* route : {"/fail", "/familyfail"}) {
        for (const auto& c : cases) {
            // Read anew for each case, because the cases of one route share one counter.
            const std::uint32_t before =
                countOf(RestApi(RestApi::POST, std::string("/probe/x") + route, true));
            auto outcome = run(RestApi::POST, std::string("/probe/") + c.kind + route);
            // An exception in the handler is no failure of the dispatch.
            EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.first) << c.kind << route;
            EXPECT_EQ(c.status, outcome.second->getResponseStatus()) << c.kind << route;
            EXPECT_EQ(c.body, bodyOf(*outcome.second)) << c.kind << route;
            EXPECT_EQ(before + 1, countOf(RestApi(RestApi::POST, std::string("/probe/x") + route, true)))
                << c.kind << route;
        }
    }
}

// Memory that runs out at any allocation of a handler: the request answers
// 500 {1, "failure"}, and the next one is served as usual.
TEST_F(Dispatch, AllocationFailingAnywhereInAHandlerAnswers500)
{
    // Raises the failing allocation one by one until the handler finishes untouched, so the loop
    // adapts to however many allocations the handler makes. If it makes k of them, the runs with n
    // from 1 to k fail and the run with k + 1 completes. The bound of 10000 only keeps the loop
    // finite.
    bool completed = false;
    for (long n = 1; n < 10000 && !completed; ++n) {
        ProbePlugin::s_failAt = n;
        auto failing = run(RestApi::GET, "/probe/1/build");
        ProbePlugin::s_failAt = 0;
        completed = failing.second->getResponseStatus() == HTTPCommand::HTTP_SUCCESS_OK;
        if (!completed) {
            EXPECT_EQ(HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, failing.second->getResponseStatus()) << n;
            EXPECT_EQ(R"({"status":[{"code":1,"description":"failure"}]})", bodyOf(*failing.second)) << n;
        }
        // An assertion that ends the test, so that damage left by one failure is reported once
        // with its n and not again for each following one.
        auto next = run(RestApi::GET, "/probe/7");
        ASSERT_EQ(HTTPCommand::HTTP_SUCCESS_OK, next.second->getResponseStatus()) << n;
    }
    // False if the bound was reached first, in which case not all allocations were tried.
    EXPECT_TRUE(completed);
}

TEST_F(Dispatch, ApiWithoutHandlerAnswers404)
{
    // The path is known and only its handler is absent, so the dispatch succeeds and the child
    // says 404. An unknown path gives 405 as the dispatch result instead.
    auto outcome = run(RestApi::GET, "/probe/1/unbound");
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK, outcome.first);
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, outcome.second->getResponseStatus());
}

// The proxy lists the plugin's rows in their order, with their session flag;
// a row without a handler is listed too.
TEST(RouteTable, ProxyListsEveryRowInOrder)
{
    // Listing the rows works without a host, so none is given.
    const ProbePluginProxy proxy(nullptr);
    const auto& rows = ProbePlugin::routes();
    const std::vector<RestApi>& listed = proxy.getSupportedRestApis();
    // Must hold before the loop, which reads both lists with the same index.
    ASSERT_EQ(rows.size(), listed.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].verb, listed[i].get_verb()) << i;
        EXPECT_EQ(rows[i].uriTemplate, listed[i].get_uri()) << i;
        EXPECT_EQ(plugins::sessionNeeded(rows[i].facts.access), listed[i].isAuthenticationRequired()) << i;
    }
}

TEST_F(Dispatch, InProcessCallsReturnTheChildStatus)
{
    auto outcome = run(RestApi::GET, "/probe/1/nested");
    json::Object& body = outcome.second->getResponseBody();
    // No plugin serves the key: the child keeps its initial 400.
    EXPECT_EQ(400, static_cast<const json::Number&>(body["unknown"]).Value());
    // Here a plugin answered, so the child's own 200 comes back as the call's value.
    EXPECT_EQ(200, static_cast<const json::Number&>(body["known"]).Value());
    EXPECT_EQ("inner",
              static_cast<const json::String&>(static_cast<json::Object&>(body["inner"])["id"]).Value());
}

TEST_F(Dispatch, DocumentsTravelBetweenParentAndChild)
{
    auto outcome = run(RestApi::GET, "/probe/1/chain");
    json::Object& body = outcome.second->getResponseBody();
    EXPECT_EQ(200, static_cast<const json::Number&>(body["chained"]).Value());
    // The child saw the document it was handed and added to it.
    json::Object expected;
    // Comparing whole documents also catches a member that is lost or added on the way.
    expected["before"] = json::String("kept");
    expected["sawBefore"] = json::Boolean(true);
    EXPECT_TRUE(expected == static_cast<json::Object&>(body["carried"]));
    // A child handed to the caller still holds the answer the caller got.
    EXPECT_TRUE(static_cast<const json::Boolean&>(body["childKeepsItsBody"]).Value());
    EXPECT_EQ("inner",
              static_cast<const json::String&>(static_cast<json::Object&>(body["answer"])["id"]).Value());
}

TEST_F(Dispatch, SessionIsBusyForTheWholeCall)
{
    // Idle longer than the one-second time-out during the call, yet active.
    auto outcome = run(RestApi::GET, "/probe/1/busy");
    // This verdict was taken by the handler after it had slept for 1200 milliseconds.
    EXPECT_EQ(200, static_cast<const json::Number&>(outcome.second->getResponseBody()["verdict"]).Value());
    // The call's end refreshed the last access.
    EXPECT_EQ(HTTPCommand::HTTP_SUCCESS_OK,
              launcher::SessionManager::get_instance()->verifySession(m_session, ""));
}

TEST(Registration, EqualVersionsKeepTheFirstNewerVersionReplaces)
{
    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    const RestApi key(RestApi::GET, "/versions/{v}", true);
    const RestApi request(RestApi::GET, "/versions/1", true);
    // Looks the entry up afresh each time, since a registration may have replaced the proxy. It
    // reads the found entry without a test, so it may be called only after the first registration
    // below.
    auto servingName = [&]() { return hubrex->getApiList().find(request)->second->proxy->getPluginName(); };

    hubrex->registerPluginProxys(key, new ProbePluginProxy(hubrex, "1.00.00", "First"));
    // Only the placeholder's name differs, {other} against {v}. Both templates match the same
    // paths and so share one entry, where the equal version does not displace the first.
    hubrex->registerPluginProxys(RestApi(RestApi::GET, "/versions/{other}", true),
                                 new ProbePluginProxy(hubrex, "1.00.00", "Second"));
    EXPECT_EQ("First", servingName());
    hubrex->registerPluginProxys(key, new ProbePluginProxy(hubrex, "1.00.00", "First"));
    EXPECT_EQ("First", servingName());
    // Versions compare as text: "1.9.00" is newer than "1.10.00".
    hubrex->registerPluginProxys(key, new ProbePluginProxy(hubrex, "1.10.00", "Ten"));
    EXPECT_EQ("Ten", servingName());
    // The texts "1.9.00" and "1.10.00" first differ at the third character, where '9' is greater
    // than '1'.
    hubrex->registerPluginProxys(key, new ProbePluginProxy(hubrex, "1.9.00", "Nine"));
    EXPECT_EQ("Nine", servingName());
    // Here '0' stands against '9' at the third character, so the registered proxy stays.
    hubrex->registerPluginProxys(key, new ProbePluginProxy(hubrex, "1.00.00", "Older"));
    EXPECT_EQ("Nine", servingName());
}

TEST(Registration, PluginNameIsTheClassNameWithoutProxy)
{
    // The namespace and a final "Proxy" are dropped. The second name shows that "Plugin" need not
    // precede it, and the third that a name without the ending is kept.
    EXPECT_EQ("VersionsPlugin", plugins::BasePluginProxy::pluginNameOf("plugins::VersionsPluginProxy"));
    EXPECT_EQ("DriveGroupHelper", plugins::BasePluginProxy::pluginNameOf("plugins::DriveGroupHelperProxy"));
    EXPECT_EQ("Plain", plugins::BasePluginProxy::pluginNameOf("plugins::Plain"));
    EXPECT_EQ("ProbePlugin", ProbePluginProxy(launcher::Hubrex::get_instance()).getPluginName());
}

} // namespace
