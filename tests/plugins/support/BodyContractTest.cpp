// The body contract of a write route: which member of a body breaks which
// rule, as the refusal's second status names it, and the answer it gives;
// and what an operation's descriptor offers now, held against its body.
#include "plugins/support/BodyContract.h"
#include "plugins/support/DescriptorOffer.h"

#include "plugins/support/Reply.h"
#include "json/Elements.h"
#include "json/Find.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace plugins::support;

json::Object parsed(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// A body of an operation: an action, a locate time in whole seconds, a list
// of drives each once, a closed group of switches, a key that fits its field.
BodyContract operationContract()
{
    BodyContract contract;
    contract.members = {
        required(oneOf("action", {"START", "STOP"})),
        object("parameters"),
        whole("parameters.seconds", 0, 255),
        distinct(counted(array("parameters.drives"), 1, 3)),
        whole("parameters.drives[]", 0, 255),
        closed(object("parameters.switches")),
        boolean("parameters.switches.fast"),
        atMost(line("parameters.key"), 4),
        secret(line("parameters.passPhrase")),
        refusedWith(number("parameters.rate", 0, 100), &Reply::invalidInput),
    };
    contract.closed = Closed::Yes;
    return contract;
}

TEST(BodyContract, NamesTheMemberWhatItTakesAndWhatItWasGiven)
{
    const BodyContract contract = operationContract();
    struct Case {
        const char* body;
        const char* breach; // null: the body keeps the contract
    };
    const Case cases[] = {
        {R"({"action": "START"})", nullptr},
        {R"({"action": "STOP", "parameters": {"seconds": 30, "drives": [1, 2, 3], "switches": {"fast": true},
             "key": "abcd", "rate": 5.5}})",
         nullptr},
        {R"({"action": "START", "parameters": {"seconds": 12.0}})", nullptr},
        {R"({})", R"("action" takes one of "START", "STOP"; given nothing)"},
        {R"({"action": 7})", R"("action" takes one of "START", "STOP"; given 7)"},
        {R"({"action": null})", R"("action" takes one of "START", "STOP"; given null)"},
        {R"({"action": "start"})", R"("action" takes one of "START", "STOP"; given "start")"},
        // Times and counts are taken whole or refused, never cut.
        {R"({"action": "START", "parameters": {"seconds": 0.25}})",
         R"("parameters.seconds" takes a whole number from 0 to 255; given 0.25)"},
        {R"({"action": "START", "parameters": {"seconds": 5e-324}})",
         R"("parameters.seconds" takes a whole number from 0 to 255; given 5e-324)"},
        {R"({"action": "START", "parameters": {"seconds": 256}})",
         R"("parameters.seconds" takes a whole number from 0 to 255; given 256)"},
        {R"({"action": "START", "parameters": {"seconds": "30"}})",
         R"("parameters.seconds" takes a whole number from 0 to 255; given "30")"},
        {R"({"action": "START", "parameters": 5})", R"("parameters" takes an object; given 5)"},
        // Arrays: the count, each element, repeats (7 and 7.0 are one value).
        {R"({"action": "START", "parameters": {"drives": []}})",
         R"("parameters.drives" takes an array of 1 to 3 elements, none twice; given an array of 0 elements)"},
        {R"({"action": "START", "parameters": {"drives": [1, 2, 3, 4]}})",
         R"("parameters.drives" takes an array of 1 to 3 elements, none twice; given an array of 4 elements)"},
        {R"({"action": "START", "parameters": {"drives": [1, "x"]}})",
         R"("parameters.drives[1]" takes a whole number from 0 to 255; given "x")"},
        {R"({"action": "START", "parameters": {"drives": [7, 7.0]}})",
         R"("parameters.drives[1]" takes an array of 1 to 3 elements, none twice; given 7, as parameters.drives[0])"},
        {R"({"action": "START", "parameters": {"drives": 7}})",
         R"("parameters.drives" takes an array of 1 to 3 elements, none twice; given 7)"},
        // Members no rule names, where an object is closed; an open one keeps them.
        {R"({"action": "START", "zz": 1})", R"("zz" takes no member of this name; given 1)"},
        {R"({"action": "START", "parameters": {"switches": {"fast": false, "zz": [1]}}})",
         R"("parameters.switches.zz" takes no member of this name; given an array of 1 element)"},
        {R"({"action": "START", "parameters": {"other": 1}})", nullptr},
        {R"({"action": "START", "parameters": {"switches": {"fast": "yes"}}})",
         R"("parameters.switches.fast" takes true or false; given "yes")"},
        {R"({"action": "START", "parameters": {"switches": {"fast": 1}}})",
         R"("parameters.switches.fast" takes true or false; given 1)"},
        // A text that does not fit its field is refused, never cut, and
        // named by its length alone (it may be key material).
        {R"({"action": "START", "parameters": {"key": "abcde"}})",
         R"("parameters.key" takes a text on one line of at most 4 bytes; given a text of 5 bytes)"},
        {R"({"action": "START", "parameters": {"key": "a\nb"}})",
         R"("parameters.key" takes a text on one line of at most 4 bytes; given "a\u000ab")"},
        // Key material is named by its length, whatever the fault.
        {R"({"action": "START", "parameters": {"passPhrase": "pass\nword"}})",
         R"("parameters.passPhrase" takes a text on one line; given a text of 9 bytes)"},
        {R"({"action": "START", "parameters": {"passPhrase": 7}})",
         R"("parameters.passPhrase" takes a text on one line; given a number)"},
    };
    for (const Case& c : cases) {
        RuleBreach breach;
        const bool kept = bodyKeepsContract(contract, parsed(c.body), breach);
        EXPECT_EQ(c.breach == nullptr, kept) << c.body;
        if (c.breach != nullptr) {
            EXPECT_EQ(c.breach, breach.text()) << c.body;
        }
    }
}

// A member missing may be answered otherwise than one of another kind; a
// file body and a body no handler reads take what is sent.
TEST(BodyContract, AMissingMemberHasItsOwnAnswer)
{
    BodyContract contract;
    contract.members = {
        refusedWhenMissing(refusedWith(text("name"), &Reply::invalidInput), &Reply::operationNotAllowed),
        refusedWith(whole("size", 1, 9), &Reply::invalidInput),
    };
    struct Case {
        const char* body;
        Reply::Answer refusal;
        const char* breach;
    };
    const Case cases[] = {
        {R"({"size": 2})", &Reply::operationNotAllowed, R"("name" takes a text; given nothing)"},
        {R"({"name": 7})", &Reply::invalidInput, R"("name" takes a text; given 7)"},
        {R"({"name": "x", "size": 0})", &Reply::invalidInput,
         R"("size" takes a whole number from 1 to 9; given 0)"},
    };
    for (const Case& c : cases) {
        RuleBreach breach;
        ASSERT_FALSE(bodyKeepsContract(contract, parsed(c.body), breach)) << c.body;
        EXPECT_TRUE(breach.refusal == c.refusal) << c.body;
        EXPECT_EQ(c.breach, breach.text()) << c.body;
    }
    // An upload's file is its handler's to check; a write that reads no body
    // takes none or an empty object, and refuses every member it would leave unread.
    json::Object uploaded;
    Reply uploadReply(uploaded);
    EXPECT_TRUE(keepsBody(fileBody(), parsed(R"({"zz": [1], "name": 7})"), "/x", uploadReply));
    EXPECT_TRUE(uploaded.Empty());
    EXPECT_EQ(Checked::ByHandler, fileBody().checked);
    for (const char* body : {"{}", R"({"zz": [1]})", R"({"name": 7, "zz": {}})"}) {
        json::Object response;
        Reply reply(response);
        const bool kept = keepsBody(noBody(), parsed(body), "/x", reply);
        EXPECT_EQ(std::string(body) == "{}", kept) << body;
        if (!kept) {
            EXPECT_EQ(400, static_cast<int>(reply.status())) << body;
            const json::String* reason =
                json::find<json::String>(response, "status", std::size_t{1}, "description");
            ASSERT_NE(nullptr, reason) << body;
            EXPECT_NE(std::string::npos, reason->Value().find("takes no member of this name")) << body;
        }
    }
}

// A secret's breach names the kind it was given, never its value.
TEST(BodyContract, ASecretIsNamedByItsKindAlone)
{
    const std::vector<MemberRule> rules = {secret(atMost(text("password"), 8))};
    const struct {
        const char* body;
        const char* breach;
    } cases[] = {
        {R"({"password": 4711})", R"("password" takes a text of at most 8 bytes; given a number)"},
        {R"({"password": "s3cret-and-more"})",
         R"("password" takes a text of at most 8 bytes; given a text of 15 bytes)"},
        {R"({"password": true})", R"("password" takes a text of at most 8 bytes; given a truth value)"},
        {R"({"password": ["s3cret"]})",
         R"("password" takes a text of at most 8 bytes; given an array of 1 element)"},
    };
    for (const auto& c : cases) {
        RuleBreach breach;
        ASSERT_FALSE(checkRules(parsed(c.body), rules, false, breach)) << c.body;
        EXPECT_EQ(c.breach, breach.text()) << c.body;
    }
}

// A number is named by the shortest text that reads back as the same double:
// never by the decimal expansion of its binary value, never cut.
TEST(BodyContract, NumbersAreNamedByTheShortestTextOfTheirValue)
{
    const struct {
        double value;
        const char* named;
    } cases[] = {
        {2.9, "2.9"},
        {0.1, "0.1"},
        {1e-300, "1e-300"},
        {5e-324, "5e-324"},
        {1e300, "1e+300"},
        {3, "3"},
        {-0.5, "-0.5"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e18, "1e+18"},
        {123456789012, "123456789012"},
        {4.0000001, "4.0000001"},
    };
    for (const auto& c : cases) {
        const std::string named = givenAs(json::Number(c.value));
        EXPECT_EQ(c.named, named) << c.named;
        EXPECT_EQ(c.value, std::strtod(named.c_str(), nullptr)) << named;
    }
    // A rule's range, and a given value past the descriptor's offer, name theirs so too.
    EXPECT_EQ("a number from 0.1 to 2.9", takenBy(number("rate", 0.1, 2.9)));
    RuleBreach breach;
    ASSERT_FALSE(checkRules(parsed(R"({"rate": 2.95})"), {number("rate", 0.1, 2.9)}, false, breach));
    EXPECT_EQ(R"("rate" takes a number from 0.1 to 2.9; given 2.95)", breach.text());
}

TEST(BodyContract, LongValuesAreNamedByTheirSize)
{
    EXPECT_EQ("a text of 269 bytes", givenAs(json::String(std::string(269, 'k'))));
    EXPECT_EQ("\"" + std::string(64, 'k') + "\"", givenAs(json::String(std::string(64, 'k'))));
    EXPECT_EQ("an object", givenAs(json::Object()));
    EXPECT_EQ("true", givenAs(json::Boolean(true)));
}

// The refusal keeps the route's own first status and adds a second of its
// code that names what to mend; a rule may answer with another status.
TEST(BodyContract, RefusalKeepsTheRoutesStatusAndAddsTheReason)
{
    const BodyContract contract = operationContract();
    struct Case {
        const char* body;
        int http;
        std::uint64_t code;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"action": "START", "parameters": {"seconds": 0.5}})", 400, 5002,
         R"("parameters.seconds" takes a whole number from 0 to 255; given 0.5)"},
        {R"({"action": "START", "parameters": {"rate": "x"}})", 400, 2,
         R"("parameters.rate" takes a number from 0 to 100; given "x")"},
    };
    for (const Case& c : cases) {
        RuleBreach breach;
        ASSERT_FALSE(bodyKeepsContract(contract, parsed(c.body), breach)) << c.body;
        json::Object response;
        Reply reply(response);
        const Reply::Status status = reply.refusedBecause(
            breach.refusal != nullptr ? breach.refusal : contract.refusal, breach.text());
        EXPECT_EQ(c.http, static_cast<int>(status)) << c.body;
        const json::Array& statuses = response["status"];
        ASSERT_EQ(2u, statuses.Size()) << c.body;
        EXPECT_EQ(c.code, json::find<json::UInt64>(statuses[0], "code")->Value()) << c.body;
        EXPECT_EQ(c.code, json::find<json::UInt64>(statuses[1], "code")->Value()) << c.body;
        EXPECT_EQ(c.reason, json::find<json::String>(statuses[1], "description")->Value()) << c.body;
    }
    // An earlier failure stays the answer, without a reason added to it.
    json::Object response;
    Reply reply(response);
    reply.operationNotAllowed();
    EXPECT_EQ(400, static_cast<int>(reply.refusedBecause(&Reply::invalidInput, "why")));
    EXPECT_EQ(1u, json::find<json::Array>(response, "status")->Size());
    // An answer without a status object gets none.
    json::Object bare;
    Reply bareReply(bare);
    bareReply.refusedBecause(&Reply::refusedWithoutBody, "why");
    EXPECT_EQ(nullptr, json::find<json::Array>(bare, "status"));
}

// What an operation's descriptor offers now, held against the body of its
// POST: the action listed and allowed, and each bounded member within its
// offer, with the refusal's code and the second status that names it.

// A descriptor that lists START (allowed), STOP (not allowed now) and
// SCHEDULE (allowed), with a maximum, a list of states and a list of drives.
const char* const DESCRIPTOR = R"({"value": {
    "properties": {"action": ["START", "STOP", "SCHEDULE"], "isAllowed": [true, false, true]},
    "parameters": {"maxConcurrency": 4, "allowedState": ["ONLINE", "OFFLINE"],
                   "virtualDrives": ["/api/servers/0/controllers/1/virtualdrives/0",
                                     "/api/servers/0/controllers/1/virtualdrives/2"]}}})";

const std::vector<OfferedMember> MEMBERS = {
    {"SCHEDULE", "maxConcurrency", "maxConcurrency", Bound::AtMost},
    {"START", "state", "allowedState", Bound::Listed},
    {"SCHEDULE", "excludeVirtualDrives", "virtualDrives", Bound::ListedDrives},
};

TEST(DescriptorOffer, RefusesWhatTheDescriptorDoesNotOfferNowAndNamesIt)
{
    struct Case {
        const char* body;
        int http;           // 0: kept
        std::uint64_t code; // of both statuses
        const char* reason;
    };
    const Case cases[] = {
        {R"({"action": "START", "parameters": {"state": "ONLINE"}})", 0, 0, ""},
        {R"({"action": "SCHEDULE", "parameters": {"maxConcurrency": 4,
             "excludeVirtualDrives": ["/other/servers/0/Controllers/1/virtualDrives/2"]}})",
         0, 0, ""},
        // A member the descriptor bounds for another action only is not held to it.
        {R"({"action": "SCHEDULE", "parameters": {"state": "JBOD"}})", 0, 0, ""},
        {R"({"action": "STOP"})", 400, 69636,
         "\"action\" \"STOP\" is not allowed in the element's state now; the descriptor allows \"START\", "
         "\"SCHEDULE\""},
        {R"({"action": "PAUSE"})", 400, 69637,
         "\"action\" \"PAUSE\" is not offered; the descriptor lists \"START\", \"STOP\", \"SCHEDULE\""},
        {R"({"action": "SCHEDULE", "parameters": {"maxConcurrency": 5}})", 400, 69637,
         "\"parameters.maxConcurrency\" 5 is above 4, the most the descriptor offers now (maxConcurrency)"},
        {R"({"action": "SCHEDULE", "parameters": {"maxConcurrency": 4.0000001}})", 400, 69637,
         "\"parameters.maxConcurrency\" 4.0000001 is above 4, the most the descriptor offers now "
         "(maxConcurrency)"},
        {R"({"action": "START", "parameters": {"state": "JBOD"}})", 400, 69637,
         "\"parameters.state\" \"JBOD\" is not offered; the descriptor's allowedState offers \"ONLINE\", "
         "\"OFFLINE\" now"},
        // A drive of the same number on another controller is another drive.
        {R"({"action": "SCHEDULE", "parameters": {"excludeVirtualDrives":
             ["/api/servers/0/controllers/1/virtualdrives/0", "/api/servers/0/controllers/0/virtualdrives/2"]}})",
         400, 69637,
         "\"parameters.excludeVirtualDrives\" names \"/api/servers/0/controllers/0/virtualdrives/2\", which "
         "is "
         "not offered; the descriptor's virtualDrives offers "
         "\"/api/servers/0/controllers/1/virtualdrives/0\", "
         "\"/api/servers/0/controllers/1/virtualdrives/2\" now"},
    };
    const json::Object descriptor = parsed(DESCRIPTOR);
    for (const Case& c : cases) {
        json::Object response;
        Reply reply(response);
        const bool kept = keepsDescribedOffer(descriptor, parsed(c.body), MEMBERS, {}, "/op", reply);
        EXPECT_EQ(c.http == 0, kept) << c.body;
        if (c.http == 0) {
            continue;
        }
        EXPECT_EQ(c.http, static_cast<int>(reply.status())) << c.body;
        const json::Array* statuses = json::find<json::Array>(response, "status");
        ASSERT_TRUE(statuses != nullptr && statuses->Size() == 2u) << c.body;
        EXPECT_EQ(c.code, json::find<json::UInt64>((*statuses)[0], "code")->Value()) << c.body;
        EXPECT_EQ(c.code, json::find<json::UInt64>((*statuses)[1], "code")->Value()) << c.body;
        EXPECT_EQ(c.reason, json::find<json::String>((*statuses)[1], "description")->Value()) << c.body;
    }
}

// The route's own answer to an action not allowed now, where it has one; a
// descriptor without actions, or a body without a text action, checks
// nothing (the contract and the handler answer those).
TEST(DescriptorOffer, TheRoutesStateRefusalAndWhatIsLeftToTheHandler)
{
    json::Object response;
    Reply reply(response);
    EXPECT_FALSE(keepsDescribedOffer(parsed(DESCRIPTOR), parsed(R"({"action": "STOP"})"), MEMBERS,
                                     {&Reply::operationNotAllowed, &Reply::operationNotAllowedWithOk}, "/op",
                                     reply));
    EXPECT_EQ(200, static_cast<int>(reply.status()));
    EXPECT_EQ(69637u, json::find<json::UInt64>(response, "status", std::size_t{0}, "code")->Value());

    for (const char* body : {R"({"action": 7})", R"({})", R"({"parameters": {"state": "JBOD"}})"}) {
        json::Object kept;
        Reply keeps(kept);
        EXPECT_TRUE(keepsDescribedOffer(parsed(DESCRIPTOR), parsed(body), MEMBERS, {}, "/op", keeps)) << body;
    }
    json::Object none;
    Reply noneReply(none);
    EXPECT_TRUE(keepsDescribedOffer(parsed(R"({"value": {"properties": {}}})"),
                                    parsed(R"({"action": "STOP"})"), MEMBERS, {}, "/op", noneReply));
}

} // namespace
