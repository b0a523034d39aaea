// Member reads: what each reader takes from each kind of element, and the
// value it gives when the element is missing or of another kind.
#include "plugins/support/MemberReads.h"

#include "plugins/support/BodyRules.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace plugins::support;

// {"v": <value>} for each value the readers meet.
json::Object holding(const json::UnknownElement& value)
{
    json::Object object;
    // The tables store each value under this one key, so the readers differ only in what they make
    // of its kind.
    object["v"] = value;
    return object;
}

// Three readers take the same value side by side. A real of 12.7 is 12.7 as a number, 12 as a
// count and "12" as text; -3.5 is 0 as a count but "-3" as text, cut toward zero. Only the text
// reader accepts the text "5".
TEST(MemberReads, NumbersAndCounts)
{
    struct Case {
        const char* what;
        json::UnknownElement value;
        // A double cannot hold 2^64 - 1, so the largest unsigned whole is expected as 2^64 here
        // while its count stays exact.
        double number;
        // Negative reals, NaN and reals from 2^64 up count as 0, because converting such a double
        // to an unsigned 64-bit integer is undefined in C++. The row just below is 2^64 - 2048,
        // the largest double that still fits.
        std::uint64_t count;
        // nullptr: no whole-number text is fixed for the value.
        const char* wholeText;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"real", json::Number(12.7), 12.7, 12, "12"},
        {"negative real", json::Number(-3.5), -3.5, 0, "-3"},
        {"zero", json::Number(0), 0, 0, "0"},
        {"unsigned whole", json::UInt64(42), 42, 42, "42"},
        {"largest unsigned whole", json::UInt64(UINT64_MAX), 18446744073709551616.0, UINT64_MAX, nullptr},
        {"real at 2^64", json::Number(18446744073709551616.0), 18446744073709551616.0, 0, nullptr},
        {"real just below 2^64", json::Number(18446744073709549568.0), 18446744073709549568.0,
         18446744073709549568u, nullptr},
        {"not a number", json::Number(nan), nan, 0, nullptr},
        {"number as a text", json::String("5"), 0, 0, "5"},
        {"truth value", json::Boolean(true), 0, 0, ""},
        {"null", json::Null(), 0, 0, ""},
        {"object", json::Object(), 0, 0, ""},
    };
    for (const Case& c : cases) {
        const json::Object object = holding(c.value);
        // NaN is not equal even to itself, so the equality check below would fail for a correct
        // result.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(numberAt(object, "v"))) << c.what;
        } else {
            EXPECT_EQ(numberAt(object, "v"), c.number) << c.what;
        }
        EXPECT_EQ(countAt(object, "v"), c.count) << c.what;
        if (c.wholeText != nullptr) {
            EXPECT_EQ(textOrWholeNumberAt(object, "v"), c.wholeText) << c.what;
        }
    }
    // A missing member reads as 0, just like one of another kind; callers that must tell the two
    // apart need the strict reads tested below.
    EXPECT_EQ(numberAt(json::Object(), "v"), 0);
    EXPECT_EQ(countAt(json::Object(), "v"), 0u);
    // The caller's fallback stands in both for a null pointer and for an element that is not a
    // number, here the text "1".
    EXPECT_EQ(numberOr(nullptr, -1), -1);
    const json::UnknownElement text = json::String("1");
    EXPECT_EQ(numberOr(&text, -1), -1);
    const json::UnknownElement whole = json::UInt64(9);
    EXPECT_EQ(numberOr(&whole, -1), 9);
}

TEST(MemberReads, TextsTruthValuesAndContainersAtAPath)
{
    json::UnknownElement doc;
    doc["a"]["text"] = json::String("t");
    doc["a"]["flag"] = json::Boolean(true);
    doc["a"]["off"] = json::Boolean(false);
    doc["a"]["list"][0] = json::Number(1);
    doc["a"]["inner"]["x"] = json::Number(2);
    doc["a"]["number"] = json::Number(3);

    EXPECT_EQ(textAt(doc, "a", "text"), "t");
    EXPECT_EQ(textAt(doc, "a", "number"), "");
    EXPECT_EQ(textAt(doc, "a", "missing"), "");
    // A path that tries to go on inside a text finds nothing and gives the empty text.
    EXPECT_EQ(textAt(doc, "a", "text", "deeper"), "");
    // Without a path, the reader takes the element it is given.
    EXPECT_EQ(textAt(doc["a"]["text"]), "t");

    EXPECT_TRUE(booleanAt(doc, "a", "flag"));
    EXPECT_FALSE(booleanAt(doc, "a", "off"));
    // A text is not converted to a truth value, even when it is not empty.
    EXPECT_FALSE(booleanAt(doc, "a", "text"));
    EXPECT_FALSE(booleanAt(doc, "missing", "flag"));

    // The reference points into doc, as the address check shows, so it is good only as long as
    // that element is.
    const json::Array& list = arrayAt(doc, "a", "list");
    EXPECT_EQ(&list, json::find<json::Array>(doc, "a", "list")); // no copy
    // Another kind and a missing member both give an empty array, so a caller can loop over the
    // result without checking first.
    EXPECT_TRUE(arrayAt(doc, "a", "inner").Empty());
    EXPECT_TRUE(arrayAt(doc, "a", "gone").Empty());

    const json::Object& inner = objectAt(doc, "a", "inner");
    EXPECT_EQ(&inner, json::find<json::Object>(doc, "a", "inner"));
    EXPECT_TRUE(objectAt(doc, "a", "list").Empty());
    // Index 0 holds a number and index 5 lies past the only element; both read as an empty object.
    EXPECT_TRUE(objectAt(list, 0).Empty());
    EXPECT_TRUE(objectAt(list, 5).Empty());

    EXPECT_EQ(copyAt(doc, "a", "inner"), json::UnknownElement(inner));
    // A copy has no kind of its own to fall back on, so a path that leads nowhere gives null.
    EXPECT_TRUE(copyAt(doc, "a", "missing").Is<json::Null>());
    EXPECT_TRUE(copyAt(doc, "a", "text", "x").Is<json::Null>());
}

// Passes the text through json::Reader, so the rules are tried on elements of the kinds the reader
// makes, not on ones built by hand.
json::Object parsed(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// A strict read tells an absent member from one of another kind or out of
// range: only the absent one may take the write's default.
TEST(MemberReads, StrictReadsRefuseOtherKindsAndRanges)
{
    const json::Object body = parsed(R"({"n": 301, "f": 12.5, "big": 1e300, "neg": -1, "t": "5", )"
                                     R"("x": "5x", "b": true, "o": {}, "a": []})");
    EXPECT_TRUE(strictNumber(memberOf(body, "none"), 0, 300).absent());
    // Both limits belong to the range: 301 is refused up to 300 and taken up to 301. Values
    // outside are refused, not moved to the nearest limit.
    EXPECT_TRUE(strictNumber(memberOf(body, "n"), 0, 300).refused());
    EXPECT_EQ(strictNumber(memberOf(body, "n"), 0, 301).value, 301);
    EXPECT_TRUE(strictNumber(memberOf(body, "big"), 0, 255).refused());
    EXPECT_TRUE(strictNumber(memberOf(body, "neg"), 0, 255).refused());
    EXPECT_TRUE(strictNumber(memberOf(body, "t"), 0, 255).refused());
    EXPECT_EQ(strictNumber(memberOf(body, "f"), 0, 255).value, 12.5);
    // The same 12.5 that strictNumber accepts is refused here, not cut to 12.
    EXPECT_TRUE(strictWhole(memberOf(body, "f"), 0, 255).refused());
    EXPECT_EQ(strictWhole(memberOf(body, "n"), 0, 1000).value, 301u);
    // Numbers and digit texts are not interchangeable: "5" is read here but refused by
    // strictNumber, and the number 301 is refused below although it lies within the range.
    EXPECT_EQ(strictDecimalText(memberOf(body, "t"), 0, 255).value, 5u);
    EXPECT_TRUE(strictDecimalText(memberOf(body, "x"), 0, 255).refused());
    EXPECT_TRUE(strictDecimalText(memberOf(body, "n"), 0, 1000).refused());
    EXPECT_TRUE(strictText(memberOf(body, "b")).refused());
    EXPECT_TRUE(strictBoolean(memberOf(body, "t")).refused());
    EXPECT_TRUE(strictObject(memberOf(body, "a")).refused());
    EXPECT_TRUE(strictArray(memberOf(body, "a")).valid());
    EXPECT_TRUE(strictArray(memberOf(body, "o")).refused());
    // The default is not held to the range: 7 is returned although the limits are 0 and 1.
    EXPECT_EQ(strictNumber(memberOf(body, "none"), 0, 1).orIfAbsent(7), 7);
}

// Puts each body to both functions: followsRules gives the verdict and firstBreach the words of
// the refusal, and the two must agree.
TEST(MemberReads, BodyRulesWalkPathsAndArrays)
{
    // In a path, a dot steps into an object and [] stands for each element of an array. A rule
    // applies only to a member that is present, so {} follows them all, and a member without a
    // rule passes. The array and its elements have separate rules: the text "x" in place of the
    // array breaks the first, a 7 inside it the second.
    const std::vector<MemberRule> rules = {
        oneOf("action", {"START", "STOP"}),          object("parameters"),
        decimalText("parameters.raidLevel", 0, 255), array("parameters.physicalDevices"),
        text("parameters.physicalDevices[]"),        number("parameters.time", 0, 300),
    };
    // The breach is what the refusal's second status says: nullptr for a body
    // that follows the rules.
    struct Case {
        const char* body;
        // The text names the element at fault by its index, as in physicalDevices[1]. Where an
        // object and an empty array both break the rule, only the first is told, and an object is
        // given by its kind, not its content.
        const char* breach;
    };
    const Case cases[] = {
        {R"({})", nullptr},
        {R"({"action": "START"})", nullptr},
        {R"({"action": "start"})", R"("action" takes one of "START", "STOP"; given "start")"},
        {R"({"action": 1})", R"("action" takes one of "START", "STOP"; given 1)"},
        {R"({"parameters": "x"})", R"("parameters" takes an object; given "x")"},
        {R"({"parameters": {"raidLevel": "5", "physicalDevices": ["a", "b"], "time": 300}})", nullptr},
        {R"({"parameters": {"raidLevel": 5}})",
         "\"parameters.raidLevel\" takes a text of decimal digits from 0 to 255; given 5"},
        {R"({"parameters": {"raidLevel": "256"}})",
         R"("parameters.raidLevel" takes a text of decimal digits from 0 to 255; given "256")"},
        {R"({"parameters": {"physicalDevices": "x"}})",
         R"("parameters.physicalDevices" takes an array; given "x")"},
        {R"({"parameters": {"physicalDevices": ["a", 7]}})",
         "\"parameters.physicalDevices[1]\" takes a text; given 7"},
        {R"({"parameters": {"physicalDevices": ["a", {"b": 1}, []]}})",
         "\"parameters.physicalDevices[1]\" takes a text; given an object"},
        {R"({"parameters": {"time": 301}})", "\"parameters.time\" takes a number from 0 to 300; given 301"},
        {R"({"parameters": {"time": -0.25}})",
         "\"parameters.time\" takes a number from 0 to 300; given -0.25"},
        {R"({"parameters": {"time": "abc"}})",
         R"("parameters.time" takes a number from 0 to 300; given "abc")"},
        {R"({"parameters": {"time": null}})", "\"parameters.time\" takes a number from 0 to 300; given null"},
        {R"({"other": 1})", nullptr},
    };
    for (const Case& c : cases) {
        const json::Object body = parsed(c.body);
        EXPECT_EQ(followsRules(body, rules), c.breach == nullptr) << c.body;
        const std::optional<RuleBreach> breach = firstBreach(body, rules);
        // No breach becomes the empty text on both sides, so one comparison serves bodies that
        // pass and bodies that fail.
        EXPECT_EQ(breach ? breach->text() : std::string(), c.breach ? c.breach : "") << c.body;
    }
    // A long text is named by its length, never repeated (nor cut inside a character).
    const std::string longText = std::string(63, 'a') + "\xc3\xa9" + std::string(10, 'b');
    json::Object body;
    body["action"] = json::String(longText);
    // The length is 63 + 2 + 10 = 75 bytes, since the accented letter takes two; a cut after 64
    // bytes would split it. The result is used unchecked because this text is neither "START" nor
    // "STOP", so a breach must exist.
    EXPECT_EQ("a text of 75 bytes", firstBreach(body, rules)->given);
}

TEST(MemberReads, LinesHoldNoLineBreakNorNul)
{
    // The rule refuses carriage return, line feed and NUL but lets a tab pass. In the second row
    // an address carries a line break followed by "Bcc:", which would begin a new header if it
    // were written into a mail.
    const std::vector<MemberRule> rules = {line("to[]"), line("host")};
    struct Case {
        const char* body;
        bool follows;
    };
    const Case cases[] = {
        {R"({"to": ["a@example.test"], "host": "smtp.example.test"})", true},
        {R"({"to": ["a@example.test\r\nBcc: b@example.test"]})", false},
        {R"({"to": ["a@example.test", "b@example.test\n"]})", false},
        {R"({"host": "\rsmtp"})", false},
        {R"({"host": "smtp\u0000.example.test"})", false},
        {R"({"host": 7})", false},
        {R"({"host": "tab\there"})", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(followsRules(parsed(c.body), rules), c.follows) << c.body;
    }
    // The length is given because a string made from the literal alone would end at the NUL and
    // hold just "ab".
    EXPECT_TRUE(holdsNul(std::string("ab\0cd", 5)));
    EXPECT_FALSE(holdsNul("abcd"));
    EXPECT_TRUE(strictLine(memberOf(parsed(R"({"x": "a\rb"})"), "x")).refused());
    EXPECT_TRUE(strictLine(memberOf(parsed(R"({})"), "x")).absent());
}

} // namespace
