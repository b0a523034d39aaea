// The controllers list and the SAS-address list.
#include "plugins/controller/ControllerFixture.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using http::RestApi;
using testsupport::Answer;
using testsupport::FakeController;
using testsupport::throwingDocuments;

class ControllersPluginTest : public testsupport::ControllerFixture {
protected:
    // The reference points into the body, so the Answer it came from must outlive its use.
    static const json::Array& array(const json::Object& body, const char* name) { return body[name]; }
    // Reads a JSON number as a double, the type that counts and controller ids are compared in
    // below.
    static double number(const json::UnknownElement& element)
    {
        return static_cast<const json::Number&>(element).Value();
    }
};

// A document answered with an error status is dropped without failing the list. Of controllers 0,
// 3 and 5, the first answers 500, leaving two values, a count of 2 and overall success.
TEST_F(ControllersPluginTest, ListHoldsTheDocumentsThatAnswered)
{
    state().add(3, FakeController{"BK", 64, 0, 0});
    state().add(0, FakeController{"GX2", 64, 0, 0});
    state().add(5, FakeController{"BK", 64, 0, 0});
    testsupport::familyStatuses()["0"] = 500;
    Answer list = run(RestApi::GET, "/servers/0/controllers");
    EXPECT_EQ(200, list.status);
    const json::Array& values = array(list.body, "values");
    ASSERT_EQ(2u, values.Size());
    EXPECT_EQ("3", text(values[0], "id"));
    EXPECT_EQ("5", text(values[1], "id"));
    // The count follows the documents kept, not the three controllers the server has.
    EXPECT_EQ(2, number(list.body["count"]));
    EXPECT_EQ(0u, code(list.body));
    EXPECT_EQ("success", description(list.body));
    // Checks member order as well as presence: values, count, status.
    auto member = list.body.begin();
    EXPECT_EQ("values", (member++)->name);
    EXPECT_EQ("count", (member++)->name);
    EXPECT_EQ("status", member->name);
}

// The list picks a family as the single-controller request does. Controllers 0 and 1 share the BK
// name and differ in virtual drives, 64 against 0, and that alone moves the second to ZQ.
TEST_F(ControllersPluginTest, EachDocumentIsBuiltByTheFamilyOfItsGeneration)
{
    state().add(0, FakeController{"BK", 64, 0, 0});
    state().add(1, FakeController{"BK", 0, 0, 0}); // no virtual drives: the ZQ family whatever its name
    state().add(2, FakeController{"GX3", 2, 0, 0});
    state().add(3, FakeController{"", 64, 0, 0});
    Answer list = run(RestApi::GET, "/servers/0/controllers");
    EXPECT_EQ(200, list.status);
    const json::Array& values = array(list.body, "values");
    ASSERT_EQ(4u, values.Size());
    // Indexed by list position, which equals the controller id here because the ids run from 0 to
    // 3 without a gap.
    const char* families[] = {"BK", "ZQ", "ZQ", "ZQ"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::to_string(i), text(values[i], "id"));
        EXPECT_EQ(families[i], text(values[i], "family")) << i;
    }
}

TEST_F(ControllersPluginTest, ControllerWhoseDocumentFailsIsLeftOut)
{
    // The generation cannot be looked up, the controller record cannot be
    // read for it, or the document's builder throws: that controller alone is left out.
    for (int failing = 0; failing < 3; ++failing) {
        // Injected failures would otherwise carry over into the next pass and hide which one
        // caused the omission. The reset also drops the controllers, so they are added again.
        state() = testsupport::FakeCommandState();
        // Kept in a map of its own, which replacing the command state does not clear.
        throwingDocuments().clear();
        state().add(4, FakeController{"BK", 64, 0, 0});
        state().add(6, FakeController{"GX2", 64, 0, 0});
        state().add(9, FakeController{"ZQ", 64, 0, 0});
        if (failing == 0) {
            state().controllerFailures[{"getControllerGenName", 6}] = 3;
        } else if (failing == 1) {
            state().controllerFailures[{"getControllerInfo", 6}] = 3;
        } else {
            throwingDocuments()["6"] = [] { throw std::runtime_error("probe document of controller 6"); };
        }
        Answer list = run(RestApi::GET, "/servers/0/controllers");
        EXPECT_EQ(200, list.status) << failing;
        const json::Array& values = array(list.body, "values");
        // Each of the three failures gives the same result: controller 6 is missing, 4 and 9
        // remain, and the list still reports success.
        ASSERT_EQ(2u, values.Size()) << failing;
        EXPECT_EQ("4", text(values[0], "id"));
        EXPECT_EQ("9", text(values[1], "id"));
        EXPECT_EQ(2, number(list.body["count"]));
        EXPECT_EQ(0u, code(list.body));
    }
}

// No controllers is a normal answer, not an error: both lists answer 200 with an empty array.
TEST_F(ControllersPluginTest, ServerWithoutControllers)
{
    Answer list = run(RestApi::GET, "/servers/0/controllers");
    EXPECT_EQ(200, list.status);
    EXPECT_EQ(0u, array(list.body, "values").Size());
    EXPECT_EQ(0, number(list.body["count"]));

    Answer addresses = run(RestApi::GET, "/servers/0/sasAddresses");
    EXPECT_EQ(200, addresses.status);
    EXPECT_EQ(0u, array(addresses.body, "controllers").Size());
}

// Both lists report the same code for a given command status, but only the controllers list turns
// 1043 into HTTP 410. The address list answers 500 in all four cases.
TEST_F(ControllersPluginTest, FailedListReadLogsOutOnlyForAnUnknownServerOrSession)
{
    struct Case {
        int status;
        int listHttp;
        std::uint64_t code;
    } cases[] = {
        {1043, 410, 69634}, // unknown server or session: log in again
        {1026, 500, 5057},  // no controller library for the server: as no repository
        {3, 500, 69639},
        {0x7FFF, 500, 1}, // no status code: a failure, never 0
    };
    for (const Case& c : cases) {
        // Keyed by command name alone, since this command reads the whole list and has no
        // controller index. Each pass overwrites the status of the one before.
        state().failures["getControllersList"] = c.status;
        Answer list = run(RestApi::GET, "/servers/0/controllers");
        EXPECT_EQ(c.listHttp, list.status) << c.status;
        EXPECT_EQ(c.code, code(list.body)) << c.status;
        Answer addresses = run(RestApi::GET, "/servers/0/sasAddresses");
        EXPECT_EQ(500, addresses.status) << c.status;
        EXPECT_EQ(c.code, code(addresses.body)) << c.status;
    }
}

// The last two numbers of a FakeController are two candidate addresses. BK reports the first, so
// controller 0 gives 0x500605b00abcdef0 and not 0x1111; GX3 and the unnamed generation report the
// second, so controller 4 gives 0x0 although its first is 0x3333.
TEST_F(ControllersPluginTest, SasAddressesByGeneration)
{
    state().add(0, FakeController{"BK", 64, 0x500605B00ABCDEF0ull, 0x1111});
    state().add(3, FakeController{"GX3", 64, 0x2222, 0x5000C500DEADBEEFull});
    state().add(4, FakeController{"", 64, 0x3333, 0});
    // Server 7 shows that the "self" URI takes its server id from the request, while the
    // controllers' own URIs carry none.
    Answer answer = run(RestApi::GET, "/servers/7/sasAddresses");
    EXPECT_EQ(200, answer.status);
    const json::Array& controllers = array(answer.body, "controllers");
    ASSERT_EQ(3u, controllers.Size());
    struct Expected {
        const char* address;
        double id;
        const char* type;
        const char* uri;
    } expected[] = {
        {"0x500605b00abcdef0", 0, "BK", "/api/controller/0"},
        {"0x5000c500deadbeef", 3, "GX3", "/api/controller/3"},
        {"0x0", 4, "", "/api/controller/4"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const json::Object& element = controllers[i];
        // Walks the four members in order before their values are compared by name.
        auto member = element.begin();
        EXPECT_EQ("sasAddress", (member++)->name);
        EXPECT_EQ("ctrlId", (member++)->name);
        EXPECT_EQ("ctrlType", (member++)->name);
        EXPECT_EQ("uri", member->name);
        EXPECT_EQ(expected[i].address, text(element, "sasAddress"));
        EXPECT_EQ(expected[i].id, number(element["ctrlId"]));
        EXPECT_EQ(expected[i].type, text(element, "ctrlType"));
        EXPECT_EQ(expected[i].uri, text(element, "uri"));
    }
    EXPECT_EQ("/api/servers/7/sasAddresses", text(answer.body["uri"], "self"));
    EXPECT_EQ("/api/summary", text(answer.body["uri"], "root"));
    EXPECT_EQ(0u, code(answer.body));
}

// Unlike the controllers list, which leaves out a failing controller, the address list fails as a
// whole. Controller 0 has no failure set, yet its address is not returned either.
TEST_F(ControllersPluginTest, OneFailingControllerDropsTheWholeAddressList)
{
    state().add(0, FakeController{"GX3", 64, 0, 1});
    state().add(1, FakeController{"BK", 64, 2, 0});
    // Status 3 gives code 69639 here, the same as when the list read itself fails with it.
    state().controllerFailures[{"getMfcDefaults", 1}] = 3;
    Answer answer = run(RestApi::GET, "/servers/0/sasAddresses");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69639u, code(answer.body));
    // The "controllers" member must be absent altogether, not present and empty, which would read
    // as a server without controllers.
    EXPECT_TRUE(answer.body.Find("controllers") == answer.body.end());
}

// An empty server id is a request error, 400. A null command table is a server error, 500 with
// code 5057, whereas requests for a single controller answer that with 400 and code 86017.
TEST_F(ControllersPluginTest, EmptyServerIdAndMissingRepository)
{
    for (const char* path : {"/servers//controllers", "/servers//sasAddresses"}) {
        Answer answer = run(RestApi::GET, path);
        EXPECT_EQ(400, answer.status) << path;
        EXPECT_EQ(69633u, code(answer.body)) << path;
    }
    // Done after the empty-id checks, so those run with the fake table still in place and their
    // 400 cannot come from a missing repository.
    m_table.reset(new plugins::support::ScopedCommandTable(nullptr));
    for (const char* path : {"/servers/0/controllers", "/servers/0/sasAddresses"}) {
        Answer answer = run(RestApi::GET, path);
        EXPECT_EQ(500, answer.status) << path;
        EXPECT_EQ(5057u, code(answer.body)) << path;
        EXPECT_EQ("Repository Not Initialized", description(answer.body)) << path;
    }
}

} // namespace
