// Member reads: what each reader takes from each kind of element, and the
// value it gives when the element is missing or of another kind.
#include "plugins/support/MemberReads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace plugins::support;

// {"v": <value>} for each value the readers meet.
json::Object holding(const json::UnknownElement& value)
{
    json::Object object;
    object["v"] = value;
    return object;
}

TEST(MemberReads, NumbersAndCounts)
{
    struct Case {
        const char* what;
        json::UnknownElement value;
        double number;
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
    EXPECT_EQ(numberAt(json::Object(), "v"), 0);
    EXPECT_EQ(countAt(json::Object(), "v"), 0u);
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
    EXPECT_EQ(textAt(doc, "a", "text", "deeper"), "");
    EXPECT_EQ(textAt(doc["a"]["text"]), "t");

    EXPECT_TRUE(booleanAt(doc, "a", "flag"));
    EXPECT_FALSE(booleanAt(doc, "a", "off"));
    EXPECT_FALSE(booleanAt(doc, "a", "text"));
    EXPECT_FALSE(booleanAt(doc, "missing", "flag"));

    const json::Array& list = arrayAt(doc, "a", "list");
    EXPECT_EQ(&list, json::find<json::Array>(doc, "a", "list")); // no copy
    EXPECT_TRUE(arrayAt(doc, "a", "inner").Empty());
    EXPECT_TRUE(arrayAt(doc, "a", "gone").Empty());

    const json::Object& inner = objectAt(doc, "a", "inner");
    EXPECT_EQ(&inner, json::find<json::Object>(doc, "a", "inner"));
    EXPECT_TRUE(objectAt(doc, "a", "list").Empty());
    EXPECT_TRUE(objectAt(list, 0).Empty());
    EXPECT_TRUE(objectAt(list, 5).Empty());

    EXPECT_EQ(copyAt(doc, "a", "inner"), json::UnknownElement(inner));
    EXPECT_TRUE(copyAt(doc, "a", "missing").Is<json::Null>());
    EXPECT_TRUE(copyAt(doc, "a", "text", "x").Is<json::Null>());
}

} // namespace
