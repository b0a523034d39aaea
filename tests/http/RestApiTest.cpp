// REST API keys: verbs, URI comparison with template variables, the values
// that matching yields, and the historic ordering.
#include "http/RestApi.h"
#include "utils/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using http::RestApi;
using Params = RestApi::ParameterMap;

// Exercises http::RestApi keys through a parameterized table of URI comparisons and through direct
// tests of verb texts, parameter values, equality and order. A table row holds the key's URI, the
// URI it is compared with, the expected result and the bindings expected in the map afterwards.
// The bindings are compared for nonzero results as well, because a variable matched before the
// deciding segment stays in the map.
struct CompareCase {
    std::string left;
    std::string right;
    int result;
    Params bound;
};

class CompareUriTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareUriTest, ComparesSegmentWise)
{
    const CompareCase& c = GetParam();
    RestApi key(RestApi::GET, c.left, true);
    Params params;
    // The key's own URI is the left side, so a negative result puts the key first: "/a/{x}"
    // against "/a/b/c" binds {x} to "b", runs out of segments and yields -1.
    EXPECT_EQ(key.compareURI(c.right, params), c.result);
    EXPECT_EQ(params, c.bound);
}

// Literals that differ are ordered by their characters: "{}" comes after "b", and a segment
// starting with a space comes before "b". An empty segment comes before a filled one.
INSTANTIATE_TEST_SUITE_P(
    Uris, CompareUriTest,
    ::testing::Values(
        CompareCase{
            "/servers/{server_id}/controllers", "/servers/0a1b/Controllers", 0, {{"{server_id}", "0a1b"}}},
        // The right side may carry the variable too.
        CompareCase{
            "/servers/0a1b/controllers", "/servers/{server_id}/controllers", 0, {{"{server_id}", "0a1b"}}},
        CompareCase{"/a/{x}", "/a/b/c", -1, {{"{x}", "b"}}},
        CompareCase{"/a/{x}/c", "/a/b", 1, {{"{x}", "b"}}}, CompareCase{"/a/{x}", "/a/", 0, {{"{x}", ""}}},
        CompareCase{"/a/{x}", "/a/{x}", 0, {}},
        // The first binding of a name wins.
        CompareCase{"/a/{x}/{x}", "/a/1/2", 0, {{"{x}", "1"}}},
        // "{}" is a literal.
        CompareCase{"/a/{}", "/a/b", 1, {}}, CompareCase{"/a/{}", "/a/{}", 0, {}},
        CompareCase{"/A/B", "/a/b", 0, {}},
        // White space is part of a literal, as of a value: a literal with it
        // around is another segment (a request's " diagnostic" is no
        // "diagnostic"); a value keeps it, and its case.
        CompareCase{"/a/ b ", "/a/b", -1, {}}, CompareCase{"/a/b", "/a/b\t", -1, {}},
        CompareCase{"/a/{x}/c", "/a/\tMixed Case\r\n/c", 0, {{"{x}", "\tMixed Case\r\n"}}},
        CompareCase{"/a/{x}/c", "/a/1/\v\fc ", 1, {{"{x}", "1"}}},
        CompareCase{"/a/{x}", "/a/ 1", 0, {{"{x}", " 1"}}},
        CompareCase{"/a/{x}", "/a/1 ", 0, {{"{x}", "1 "}}},
        CompareCase{"/a//{x}", "/a//b", 0, {{"{x}", "b"}}}, CompareCase{"/a//b", "/a/b", -1, {}},
        CompareCase{"/a/b", "/a/c", -1, {}}, CompareCase{"/a/{x}/z", "/a/1/b", 1, {{"{x}", "1"}}},
        // A trailing slash is one more (empty) segment.
        CompareCase{"/a/b/", "/a/b", 1, {}}, CompareCase{"", "/", -1, {}}));

TEST(RestApiTest, FacingVariablesThrow)
{
    RestApi x(RestApi::GET, "/a/{x}", true);
    RestApi y(RestApi::GET, "/a/{y}", true);
    try {
        // Two variables of different names leave no value to bind, so the comparison throws; the
        // table's "/a/{x}" against itself yields 0 with nothing bound.
        x.compareURI("/a/{y}");
        FAIL() << "no exception";
    } catch (const utils::InputException& e) {
        EXPECT_NE(std::string(e.what()).find("invalid parameter in request uri"), std::string::npos);
    }
    Params params;
    EXPECT_THROW(x.get_parameter_values(y, params), utils::InputException);
    EXPECT_THROW((void)(x == y), utils::InputException);
    // The ordering swallows it: neither is before the other.
    EXPECT_FALSE(x < y);
    // With both directions false, a container ordered by this operator would take the two keys as
    // equivalent.
    EXPECT_FALSE(y < x);
    // A literal mismatch before the facing variables decides first.
    RestApi early(RestApi::GET, "/a/1/{x}", true);
    // "a" against "b" settles the result in the first segment, before {x} ever meets {y}.
    EXPECT_EQ(early.compareURI("/b/1/{y}"), -1);
}

TEST(RestApiTest, VerbTexts)
{
    // Each row must survive the round trip from text to verb and back.
    for (const RestApi::RestVerbAsStrings_& row : RestApi::RestVerbStrings) {
        RestApi key(row.text, "/x", false);
        EXPECT_EQ(key.get_verb(), row.verb);
        EXPECT_EQ(key.get_verb_str(), row.text);
    }
    EXPECT_EQ(RestApi("UNKNOWN", "/x", true).get_verb(), RestApi::UNKNOWN);
    // The verb text has to match exactly: another case or a trailing space is refused, and the
    // message quotes the text as given.
    for (const char* text : {"get", "Get", "", "GET ", "TRACE"}) {
        try {
            RestApi key(text, "/x", true);
            FAIL() << "accepted " << text;
        } catch (const utils::AppException& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("Invalid REST verb ") + text),
                      std::string::npos);
        }
    }
    EXPECT_EQ(RestApi(RestApi::PUT, "/x", true).to_string(), "PUT /x");
    EXPECT_EQ(static_cast<std::string>(RestApi(RestApi::DELETE, "/servers/{server_id}", true)),
              "DELETE /servers/{server_id}");
}

TEST(RestApiTest, ParameterValuesNeedVerbUriAndFlag)
{
    RestApi templ(RestApi::GET, "/servers/{server_id}/controllers/{controller_id}", true);
    Params params;
    // The request spells "Controllers" with a capital, yet it matches, and the values 0 and 2 are
    // bound under names that keep their braces.
    EXPECT_TRUE(templ.get_parameter_values(RestApi(RestApi::GET, "/servers/0/Controllers/2", true), params));
    EXPECT_EQ(params, (Params{{"{server_id}", "0"}, {"{controller_id}", "2"}}));

    Params other;
    // Only the flag differs here, so the result is false although both variables were bound.
    EXPECT_FALSE(templ.get_parameter_values(RestApi(RestApi::GET, "/servers/0/controllers/2", false), other));
    EXPECT_EQ(other.size(), 2u) << "the map is filled whatever the result";
    Params verb;
    EXPECT_FALSE(templ.get_parameter_values(RestApi(RestApi::POST, "/servers/0/controllers/2", true), verb));
    Params shorter;
    // The request ends one segment early, so {controller_id} has nothing to match.
    EXPECT_FALSE(templ.get_parameter_values(RestApi(RestApi::GET, "/servers/0/controllers", true), shorter));
}

TEST(RestApiTest, EqualityAndOrder)
{
    RestApi templ(RestApi::GET, "/servers/{server_id}", true);
    RestApi request(RestApi::GET, "/servers/7", true);
    // Equality goes through the template match: {server_id} takes "7", so the two keys count as
    // equal.
    EXPECT_TRUE(templ == request);
    EXPECT_FALSE(templ == RestApi(RestApi::GET, "/servers/7", false));
    EXPECT_FALSE(templ < request);
    EXPECT_FALSE(request < templ);
    // The verb decides before the URI does: "/z" alone would sort after "/a".
    EXPECT_TRUE(RestApi(RestApi::GET, "/z", true) < RestApi(RestApi::POST, "/a", true));
    // Letter case is ignored in the order; by plain bytes "B" (66) would come before "a" (97).
    EXPECT_TRUE(RestApi(RestApi::GET, "/a", true) < RestApi(RestApi::GET, "/B", true));
}

} // namespace
