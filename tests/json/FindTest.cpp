// json::find: the element of a kind at a path, or nullptr, never an exception.

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace json;

// {"a": {"b": {"c": "deep"}, "ab": 1}, "text": "t", "real": 2.5, "whole": 7,
//  "flag": true, "none": null, "list": [{"x": "first"}, ["inner"], 3]}
UnknownElement document()
{
    // Every path here is new when it is assigned, so the non-const subscripts add the objects and
    // arrays on the way; the list is filled in order, at 0, 1 and 2.
    UnknownElement root;
    root["a"]["b"]["c"] = String("deep");
    root["a"]["ab"] = Number(1);
    root["text"] = String("t");
    root["real"] = Number(2.5);
    // The one UInt64 beside Numbers: the tests need both kinds to show that neither is found as
    // the other.
    root["whole"] = UInt64(7);
    root["flag"] = Boolean(true);
    root["none"] = Null();
    root["list"][0]["x"] = String("first");
    root["list"][1][0] = String("inner");
    root["list"][2] = Number(3);
    return root;
}

// One lookup and its expected result. Both are kept as const void* so that pointers to different
// kinds fit in one table, and they are compared by address: a hit has to be the very element
// inside the document, not an equal copy.
struct Case {
    const char* what;
    const void* found;
    const void* expected;
};

// Takes the table as a pointer range, so tables of different lengths share it. A failed case is
// reported by its text and the loop goes on to the next.
void expectCases(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        EXPECT_EQ(c->found, c->expected) << c->what;
    }
}

TEST(FindTest, PathsThroughObjects)
{
    // The cases hold addresses inside doc, so it has to outlive the table. Being const, it is read
    // through the const subscripts, which add no members while the expected addresses are taken.
    const UnknownElement doc = document();
    const Object& a = doc["a"];
    // A reference, not a copy: the address of b is itself an expected result below.
    const Object& b = a["b"];
    const std::string cName = "c";
    // A path misses when a step has nothing to enter. For "a", "ab", "c" the first two steps reach
    // Number 1, which has no members, so the result is nullptr. A path that ends at an element of
    // another kind misses too, without any conversion between Number and UInt64.
    const Case cases[] = {
        {"whole path", find<String>(doc, "a", "b", "c"), &static_cast<const String&>(b["c"])},
        {"name as std::string", find<String>(doc, std::string("a"), "b", cName),
         &static_cast<const String&>(b["c"])},
        {"object on the way", find<Object>(doc, "a", "b"), &b},
        {"any kind", find<UnknownElement>(doc, "a", "b", "c"), &b["c"]},
        {"each scalar kind: text", find<String>(doc, "text"), &static_cast<const String&>(doc["text"])},
        {"each scalar kind: real", find<Number>(doc, "real"), &static_cast<const Number&>(doc["real"])},
        {"each scalar kind: whole", find<UInt64>(doc, "whole"), &static_cast<const UInt64&>(doc["whole"])},
        {"each scalar kind: flag", find<Boolean>(doc, "flag"), &static_cast<const Boolean&>(doc["flag"])},
        {"each scalar kind: null", find<Null>(doc, "none"), &static_cast<const Null&>(doc["none"])},
        {"missing at depth 1", find<String>(doc, "z", "b", "c"), nullptr},
        {"missing at depth 2", find<String>(doc, "a", "z", "c"), nullptr},
        {"missing at depth 3", find<String>(doc, "a", "b", "z"), nullptr},
        {"a prefix of a name is another name", find<Number>(doc, "a", "a"), nullptr},
        {"a longer name is another name", find<Object>(doc, "a", "bc"), nullptr},
        {"names are case-sensitive", find<Object>(doc, "A"), nullptr},
        {"through a text at depth 1", find<String>(doc, "text", "c"), nullptr},
        {"through a number at depth 2", find<String>(doc, "a", "ab", "c"), nullptr},
        {"through a null", find<UnknownElement>(doc, "none", "c"), nullptr},
        {"through an array by name", find<String>(doc, "list", "x"), nullptr},
        {"end of another kind", find<Number>(doc, "a", "b", "c"), nullptr},
        {"a real is no whole number", find<UInt64>(doc, "real"), nullptr},
        {"a whole number is no real", find<Number>(doc, "whole"), nullptr},
        {"an object is no array", find<Array>(doc, "a"), nullptr},
        {"null is no object", find<Object>(doc, "none"), nullptr},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(FindTest, PathsThroughArrays)
{
    const UnknownElement doc = document();
    const Array& list = doc["list"];
    const Array& inner = list[1];
    // The list has three elements, so 0 to 2 are found and 3 is the first miss. An index of -1
    // turned into std::size_t would be SIZE_MAX, and both have to miss rather than wrap round to
    // an element. An object is not indexed by position either.
    const Case cases[] = {
        {"member of an element", find<String>(doc, "list", 0, "x"),
         &static_cast<const String&>(list[0]["x"])},
        {"array in an array", find<String>(doc, "list", 1, 0), &static_cast<const String&>(inner[0])},
        {"last element", find<Number>(doc, "list", 2), &static_cast<const Number&>(list[2])},
        {"unsigned index", find<Number>(doc, "list", std::size_t{2}), &static_cast<const Number&>(list[2])},
        {"past the end", find<UnknownElement>(doc, "list", 3), nullptr},
        {"far past the end", find<UnknownElement>(doc, "list", SIZE_MAX), nullptr},
        {"negative index", find<UnknownElement>(doc, "list", -1), nullptr},
        {"index into an object", find<UnknownElement>(doc, "a", 0), nullptr},
        {"index into a text", find<UnknownElement>(doc, "text", 0), nullptr},
        {"element of another kind", find<Object>(doc, "list", 1), nullptr},
        {"missing member of an element", find<String>(doc, "list", 0, "y"), nullptr},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(FindTest, RootsAndTheEmptyPath)
{
    const UnknownElement doc = document();
    const Object& object = doc;
    const Array& list = doc["list"];
    const UnknownElement text = String("alone");
    // With no steps the root itself is checked for the kind and returned. The root may be an
    // element, an Object or an Array, and the typed roots must give the same addresses as the
    // element they belong to.
    const Case cases[] = {
        {"element root of the kind", find<Object>(doc), &object},
        {"element root of another kind", find<Array>(doc), nullptr},
        {"element root as any kind", find<UnknownElement>(text), &text},
        {"text root", find<String>(text), &static_cast<const String&>(text)},
        {"step into a text root", find<String>(text, "a"), nullptr},
        {"object root itself", find<Object>(object), &object},
        {"object root as another kind", find<Array>(object), nullptr},
        {"object root with a path", find<Object>(object, "a", "b"),
         &static_cast<const Object&>(doc["a"]["b"])},
        {"object root, element found", find<UnknownElement>(object, "text"), &object["text"]},
        {"array root itself", find<Array>(list), &list},
        {"array root with a path", find<String>(list, 0, "x"), &static_cast<const String&>(list[0]["x"])},
        {"array root, past the end", find<Object>(list, 5), nullptr},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(FindTest, LookingUpNeverChangesTheDocument)
{
    // Not const on purpose: the non-const subscripts add what is missing, and find must not do so
    // even where it could.
    UnknownElement doc = document();
    const UnknownElement before = doc;
    EXPECT_EQ(find<String>(doc, "a", "new", "c"), nullptr);
    EXPECT_EQ(find<Array>(doc, "text"), nullptr);
    EXPECT_EQ(find<UnknownElement>(doc, "list", 9), nullptr);
    // Refers to the object inside doc, so a member added through it would show in the comparison
    // with the copy below.
    Object& object = doc;
    EXPECT_EQ(find<Object>(object, "missing"), nullptr);
    EXPECT_EQ(doc, before);
}

TEST(FindTest, NonConstRootGivesAnElementToChange)
{
    UnknownElement doc = document();
    String* deep = find<String>(doc, "a", "b", "c");
    // Stops the test here on a miss, before the pointer is used.
    ASSERT_NE(deep, nullptr);
    deep->Value() = "changed";
    Object& object = doc;
    Array* list = find<Array>(object, "list");
    ASSERT_NE(list, nullptr);
    (*list)[2] = Boolean(false);

    // Built afresh with the same two changes and compared as a whole, so a change that lands in a
    // copy or in the wrong place fails the test. The second change also replaces a Number with a
    // Boolean, another kind in the same place.
    UnknownElement expected = document();
    expected["a"]["b"]["c"] = String("changed");
    expected["list"][2] = Boolean(false);
    EXPECT_EQ(doc, expected);
}

} // namespace
