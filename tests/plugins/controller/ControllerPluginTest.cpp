// The generic controller plugin: routing to the families by generation (the
// document through their builders, the other resources as child requests),
// the head of those handlers and its failures.
#include "plugins/controller/ControllerFixture.h"

#include "support/CompactJson.h"
#include "utils/Exceptions.h"
#include "json/Elements.h"
#include "json/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace {

using http::RestApi;
using testsupport::Answer;
using testsupport::FakeController;

// Taking std::string parts lets a call mix literals with strings, as the expected URIs below do.
std::string joined(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts) {
        text += part;
    }
    return text;
}

// Gives the tests one controller per generation name, plus two special cases: 6 has a BK name but
// no virtual drives, and 7 repeats BK. Tests rely on these indexes, so renumbering changes their
// expected families.
class ControllerPluginTest : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        // Must come first, since the base SetUp replaces the fake state that the add calls fill.
        ControllerFixture::SetUp();
        FakeController bk{"BK", 64, 0, 0};
        state().add(0, bk);
        state().add(1, FakeController{"GX2", 64, 0, 0});
        state().add(2, FakeController{"GX3", 64, 0, 0});
        state().add(3, FakeController{"ZQ", 64, 0, 0});
        state().add(4, FakeController{"YGV", 64, 0, 0});
        state().add(5, FakeController{"", 64, 0, 0});
        state().add(6, FakeController{"BK", 0, 0, 0}); // no virtual drives: ZQ
        // A BK controller with a nonzero index, needed to tell the path text 007 from the number
        // 7.
        state().add(7, bk);
    }
};

// Routing depends on the resource as well as the generation. Controller 1 (GX2) gets its document,
// diagnostics and configuration service from ZQ but its flash from GX3, while controller 0 gets BK
// for all four. Controller 6 follows the ZQ row despite its BK name.
TEST_F(ControllerPluginTest, EachResourceReachesTheFamilyOfTheGeneration)
{
    struct Case {
        const char* controller;
        const char* document; // family of document, diagnostics and configuration service
        const char* flash;
    } cases[] = {
        {"0", "BK", "BK"},  {"1", "ZQ", "GX3"}, {"2", "ZQ", "GX3"}, {"3", "ZQ", "GX3"},
        {"4", "ZQ", "GX3"}, {"5", "ZQ", "GX3"}, {"6", "ZQ", "GX3"},
    };
    for (const Case& c : cases) {
        const std::string id = c.controller;
        const std::string family = c.document;
        const std::string path = "/servers/0/controllers/" + id;
        const std::string target = "/api/servers/0/" + family;
        // The document comes from a builder, so its family is also visible in "value"; the three
        // resources below show theirs only through the "served" URI.
        Answer document = run(RestApi::GET, path);
        EXPECT_EQ(200, document.status) << id;
        EXPECT_EQ(family, text(document.body["value"], "family")) << id;
        EXPECT_EQ(joined({target, "/controllers/", id}), text(document.body, "served")) << id;

        Answer diag = run(RestApi::GET, path + "/diag");
        // The family URI is not the public one with a prefix: diagnostics and configuration
        // service use the singular "controller", while document and flash use the plural. For
        // controller 1 the diagnostic URI is /api/servers/0/ZQ/controller/1/diag.
        EXPECT_EQ(joined({target, "/controller/", id, "/diag"}), text(diag.body, "served")) << id;

        Answer service = run(RestApi::GET, path + "/configurationservice");
        EXPECT_EQ(joined({target, "/controller/", id, "/configurationService"}), text(service.body, "served"))
            << id;

        Answer flash = run(RestApi::POST, path + "/operations/fw-flash");
        // The operation is lowercase in the public path and uppercase in the family's, as in
        // /api/servers/0/GX3/controllers/1/operations/FW-FLASH.
        EXPECT_EQ(joined({"/api/servers/0/", c.flash, "/controllers/", id, "/operations/FW-FLASH"}),
                  text(flash.body, "served"))
            << id;
    }
}

TEST_F(ControllerPluginTest, ChildAnswerIsThePublicAnswerAndPathTextIsKept)
{
    // The flash probe looks its status up by path text, so the key keeps its zeros.
    testsupport::familyStatuses()["007"] = 500;
    json::Object request;
    request["image"] = json::String("fw.rom");
    Answer flash = run(RestApi::POST, "/servers/0/controllers/007/operations/fw-flash", request);
    EXPECT_EQ(500, flash.status);
    // The family sees the path value as sent; the command table got the number.
    EXPECT_EQ("/api/servers/0/BK/controllers/007/operations/FW-FLASH", text(flash.body, "served"));
    EXPECT_EQ(7u, state().lastControllerIndex);
    EXPECT_EQ("fw.rom", text(flash.body["request"], "image"));

    // The document probe looks its status up by number, so the same controller now needs the key
    // "7". The 500 set for "007" above has no effect on this request.
    testsupport::familyStatuses()["7"] = 404;
    Answer document = run(RestApi::GET, "/servers/0/controllers/007");
    EXPECT_EQ(404, document.status);
    EXPECT_EQ("/api/servers/0/BK/controllers/007", text(document.body, "served"));
    EXPECT_EQ("007", text(document.body["value"], "text"));
    EXPECT_EQ("7", text(document.body["value"], "id"));
}

// What the family's document lets escape answers as the request core
// answers it for any handler.
TEST_F(ControllerPluginTest, EscapeFromTheDocumentIsTheRequestsAnswer)
{
    // What probeDocument has written by the time it throws. It has no outer braces, so a case can
    // append the "status" member; only the plugin and input cases keep this part.
    const std::string partial =
        R"("served":"/api/servers/0/ZQ/controllers/3","value":{"id":"3","family":"ZQ","text":"3"})";
    // The two exceptions that keep the partial document differ in status: the plugin exception
    // answers 500 with its own code 4711, the input exception 400 with code 2. The other three
    // share one body that carries none of their message text.
    struct Case {
        const char* name;
        std::function<void()> escape;
        int status;
        std::string body;
    } cases[] = {
        {"plugin", [] { throw utils::PluginException(__FILE__, __LINE__, "no cache", 4711); }, 500,
         "{" + partial + R"(,"status":[{"code":4711,"description":"no cache"}]})"},
        {"input", [] { throw utils::InputException(__FILE__, __LINE__, "bad input"); }, 400,
         "{" + partial + R"(,"status":[{"code":2,"description":"bad input"}]})"},
        // Anything else, a strict JSON read and an AppException included: a
        // failure without the half-built document.
        {"json", [] { throw json::Exception("no such member"); }, 500,
         R"({"status":[{"code":1,"description":"failure"}]})"},
        {"app", [] { throw utils::AppException(__FILE__, __LINE__, "broken"); }, 500,
         R"({"status":[{"code":1,"description":"failure"}]})"},
        {"other", [] { throw std::runtime_error("broken"); }, 500,
         R"({"status":[{"code":1,"description":"failure"}]})"},
    };
    for (const Case& c : cases) {
        // Assigning replaces the previous case's function, so a single controller serves the whole
        // table.
        testsupport::throwingDocuments()["3"] = c.escape;
        Answer answer = run(RestApi::GET, "/servers/0/controllers/3");
        EXPECT_EQ(c.status, answer.status) << c.name;
        EXPECT_EQ(c.body, testsupport::compactJson(answer.body)) << c.name;
    }
}

// The probe echoes the response it was handed under "received", which shows what the generic
// plugin wrote before it forwarded the request.
TEST_F(ControllerPluginTest, DiagnosticForwardStartsWithUriAndType)
{
    Answer gx2 = run(RestApi::GET, "/servers/0/controllers/1/diag");
    const json::Object& received = gx2.body["received"];
    auto member = received.begin();
    // Asserted, not just expected, because the iterator steps below need three members to walk
    // over.
    ASSERT_EQ(3u, received.Size());
    // Walking the members checks their order too, which lookups by name would not.
    EXPECT_EQ("uri", (member++)->name);
    EXPECT_EQ("ctrlType", (member++)->name);
    EXPECT_EQ("subType", member->name);
    EXPECT_EQ("/api/servers/0/controllers/1/diag", text(received, "uri"));
    EXPECT_EQ("GX", text(received, "ctrlType"));
    EXPECT_EQ("GX2", text(received, "subType"));

    Answer bk = run(RestApi::GET, "/servers/0/controllers/0/diag");
    const json::Object& bkReceived = bk.body["received"];
    // A BK controller is forwarded without "subType", hence two members where GX2 has three.
    EXPECT_EQ(2u, bkReceived.Size());
    EXPECT_EQ("BK", text(bkReceived, "ctrlType"));
}

// The code and description are the same throughout, but the HTTP status is not: an empty server id
// answers 400 to the GET requests and 404 to the flash, and a bad controller id answers 404.
TEST_F(ControllerPluginTest, BadPathValuesAnswerSchemaValidation)
{
    struct Case {
        RestApi::RestVerb_ verb;
        const char* path;
        int status;
    } cases[] = {
        {RestApi::GET, "/servers//controllers/1", 400},
        {RestApi::GET, "/servers//controllers/1/diag", 400},
        {RestApi::GET, "/servers//controllers/1/configurationservice", 400},
        {RestApi::POST, "/servers//controllers/1/operations/fw-flash", 404},
        {RestApi::GET, "/servers/0/controllers/-1", 404},
        {RestApi::GET, "/servers/0/controllers/1a", 404},
        {RestApi::GET, "/servers/0/controllers/", 404},
        {RestApi::GET, "/servers/0/controllers/65536", 404}, // past the 16-bit index: not controller 0
        {RestApi::GET, "/servers/0/controllers/4294967296/diag", 404}, // would wrap to 0
        {RestApi::POST, "/servers/0/controllers/x/operations/fw-flash", 404},
    };
    for (const Case& c : cases) {
        Answer answer = run(c.verb, c.path);
        EXPECT_EQ(c.status, answer.status) << c.path;
        EXPECT_EQ(69633u, code(answer.body)) << c.path;
        EXPECT_EQ("Schema validation error", description(answer.body)) << c.path;
    }
    // No command ran, so the path values are rejected before the controller is looked up.
    EXPECT_EQ(0, state().commandsRun);
}

// Controller 99 is never added, yet it answers the same 403 as controller 0. The permission check
// thus comes before the lookup, and a read-only session cannot learn from it which controllers
// exist.
TEST_F(ControllerPluginTest, ReadOnlySessionCannotFlashEvenAnUnknownController)
{
    for (const char* path :
         {"/servers/0/controllers/0/operations/fw-flash", "/servers/0/controllers/99/operations/fw-flash"}) {
        Answer answer = runReadOnly(RestApi::POST, path);
        EXPECT_EQ(403, answer.status) << path;
        EXPECT_EQ(5062u, code(answer.body)) << path;
        EXPECT_EQ("User does not posses sufficient permission to perform this Operation.",
                  description(answer.body));
    }
    // Checked before the read below, which may run commands of its own.
    EXPECT_EQ(0, state().commandsRun);
    // Reading needs no full access.
    EXPECT_EQ(200, runReadOnly(RestApi::GET, "/servers/0/controllers/0").status);
}

TEST_F(ControllerPluginTest, MissingRepositoryIsAReservationError)
{
    // Replaces the table installed by SetUp with a null one for the rest of this test; TearDown
    // releases it as usual.
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    // make_pair turns literals of different lengths into const char*, which gives the list the
    // single element type it needs.
    for (auto request : {std::make_pair(RestApi::GET, "/servers/0/controllers/0"),
                         std::make_pair(RestApi::GET, "/servers/0/controllers/0/diag"),
                         std::make_pair(RestApi::GET, "/servers/0/controllers/0/configurationservice"),
                         std::make_pair(RestApi::POST, "/servers/0/controllers/0/operations/fw-flash")}) {
        Answer answer = run(request.first, request.second);
        EXPECT_EQ(400, answer.status) << request.second;
        EXPECT_EQ(86017u, code(answer.body)) << request.second;
    }
}

// A repository without a controller library answers the lookup as a missing
// repository, not as an unknown server (410, which logs clients out).
TEST_F(ControllerPluginTest, NoControllerLibraryIsAReservationError)
{
    // Failures are keyed by command name and controller index, so other controllers and other
    // commands keep working. The answer matches the one for a null table in the test above.
    state().controllerFailures[{"getControllerGenName", 0}] = 1026;
    Answer answer = run(RestApi::GET, "/servers/0/controllers/0");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(86017u, code(answer.body));
}

TEST_F(ControllerPluginTest, FailedLookupAnswersTheStatusCodeOfTheCommand)
{
    // A lookup that finds no element: status 12, code 0x11002.
    state().controllerFailures[{"getControllerGenName", 7}] = 12;
    Answer unknown = run(RestApi::GET, "/servers/0/controllers/7");
    EXPECT_EQ(400, unknown.status);
    // 69634 is 0x11002 in decimal.
    EXPECT_EQ(69634u, code(unknown.body));
    // The requested URI appears twice, once as the operation and once as the element.
    EXPECT_EQ("Requested element not found in the stack.\n Operation Details : /api/servers/0/controllers/7\n"
              " Element Details : /api/servers/0/controllers/7",
              description(unknown.body));
    // A controller the server does not have names no element, as an index past 16 bits.
    Answer missing = run(RestApi::GET, "/servers/0/controllers/42");
    // No failure is injected for 42: it is simply not in the fake state. It gets the 404 and code
    // of a malformed path value, not the 400 of a failed command.
    EXPECT_EQ(404, missing.status);
    EXPECT_EQ(69633u, code(missing.body));

    // A status without a code is a failure all the same, never code 0.
    state().controllerFailures[{"getControllerInfo", 0}] = 1046;
    // Here getControllerInfo fails and not the generation name command, so this covers a second
    // command behind the diagnostic request.
    Answer unmapped = run(RestApi::GET, "/servers/0/controllers/0/diag");
    EXPECT_EQ(400, unmapped.status);
    EXPECT_EQ(1u, code(unmapped.body));
    EXPECT_EQ("failure", description(unmapped.body));
    // The diagnostic answer keeps the "uri" it wrote before the lookup.
    EXPECT_EQ("/api/servers/0/controllers/0/diag", text(unmapped.body, "uri"));
}

} // namespace
