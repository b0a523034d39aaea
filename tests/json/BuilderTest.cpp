// Documents built member by member: the tree a builder fills and the text it
// writes, inside a written array or as a written object, are the same
// document, byte for byte.

#include "json/Builder.h"
#include "json/Elements.h"
#include "json/Writer.h"
#include "json/WrittenArray.h"
#include "json/WrittenObject.h"

#include "WrittenText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace json;

using Build = BuildObject;

using jsontest::writtenText;

// The entry as a tree at document["values"][0] (depth 2) or nested 18 deep
// (past the writer's run of tabs), and as text written by the builder at the
// same place (as an element of a written array, and as a written object),
// each between two other members.
struct BothEnds {
    // The reference result: the other two strings are compared with this one.
    std::string tree;
    std::string text;
    std::string object;
};

// Runs the same build three times, once for each route, so a build has to give the same members on
// each call.
BothEnds buildBothWays(const Build& build, bool deep)
{
    // Makes the members that come before the entry and returns the element that is to become the
    // list. The reference points into the document passed in, so it must not outlive it.
    auto slotOf = [deep](Object& document) -> UnknownElement& {
        document["count"] = UInt64(7);
        UnknownElement* slot = &document["values"];
        // Each pass goes through an array element and a "nested" member, which adds two levels;
        // eight passes take the entry from depth 2 to depth 18.
        for (int level = 0; deep && level < 8; ++level) {
            slot = &(*slot)[0]["nested"];
        }
        return *slot;
    };
    Object asTree;
    // Converting the Null slot to Array& turns it into an empty array, which the index 0 below
    // then grows by one element.
    Array& list = slotOf(asTree);
    {
        ObjectBuilder entry(static_cast<Object&>(list[0]));
        build(entry);
    }
    asTree["after"] = String("end");

    Object asText;
    UnknownElement& slot = slotOf(asText);
    // This is the depth of the array itself, one less than that of its entries: 1 for entries at
    // 2, 17 for entries at 18.
    WrittenArray written(deep ? 17 : 1);
    written.AppendObject(build);
    // The slot is filled before "after" is added, so the reference is not used once the document
    // has gained another member.
    slot = written.Take();
    asText["after"] = String("end");

    Object asObject;
    Array& element = slotOf(asObject);
    // Here the depth is that of the object itself, because it is written without an array around
    // it.
    WrittenObject object(deep ? 18 : 2);
    build(object.Builder());
    element[0] = object.Take();
    asObject["after"] = String("end");
    return {writtenText(asTree), writtenText(asText), writtenText(asObject)};
}

// Covers the value kinds, escapes, empty containers and nesting in one entry. Nested builders sit
// in their own braces so that each one ends before its parent is used again.
void fullEntry(ObjectBuilder& entry)
{
    {
        ObjectBuilder self = entry.AddObject("self");
        self.Add("uri", String("/drives/1"));
        self.Add("type", String("DRIVE"));
    }
    // This builder stays open until the function returns, so nothing more may be added to entry
    // itself from here on.
    ObjectBuilder properties = entry.AddObject("properties");
    // The largest 64-bit value, 2^64 - 1, which a double cannot hold exactly.
    properties.Add("count", UInt64(18446744073709551615ULL));
    properties.Add("half", Number(0.5));
    properties.Add("whole", Number(-3));
    // JSON has no literal for NaN; what is checked is that the three routes write the same thing
    // for it.
    properties.Add("nan", Number(std::numeric_limits<double>::quiet_NaN()));
    properties.Add("on", Boolean(true));
    properties.Add("off", Boolean(false));
    properties.Add("escaped \"name\"\n", String("a \"quoted\"\tline\x01"));
    properties.Add("a name longer than the usual member's name is, by far", String(""));
    {
        ObjectBuilder empty = properties.AddObject("empty");
    }
    {
        ArrayBuilder none = properties.AddArray("none");
    }
    {
        ArrayBuilder paths = properties.AddArray("paths");
        // The first pass writes port 0 with deepest true, the second port 1 with false. At the end
        // of a pass inner is destroyed before path, so the array is free for its next element.
        for (int n = 0; n < 2; ++n) {
            ObjectBuilder path = paths.AddObject();
            path.Add("port", UInt64(static_cast<unsigned>(n)));
            ObjectBuilder inner = path.AddObject("inner");
            inner.Add("deepest", Boolean(n == 0));
        }
        {
            ObjectBuilder emptyElement = paths.AddObject();
        }
    }
    Object health;
    health["state"] = String("DEGRADED");
    health["reasons"][0]["code"] = UInt64(3);
    // The same object goes in by three routes: as a named member here, as an array element, and as
    // a copy moved into an element.
    properties.Add("health", health);
    {
        ArrayBuilder mixed = properties.AddArray("mixed");
        mixed.Add(String("a"));
        mixed.Add(UnknownElement());
        mixed.Add(health);
        // The temporary builder is destroyed at the end of this statement, which lets the array
        // accept the next value.
        mixed.AddObject().Add("x", UInt64(1));
        mixed.Add(Number(2.5));
    }
    properties.Add("moved", UnknownElement(Object(health)));
    properties.Add("null", UnknownElement());
    String text("kept");
    properties.Add("copied", text);
    // Adding a named value must copy it and leave the caller's text alone.
    EXPECT_EQ(text.Value(), "kept");
}

TEST(BuilderTest, TreeAndTextAreTheSameDocument)
{
    const std::vector<std::pair<const char*, Build>> cases = {
        {"empty", [](ObjectBuilder&) {}},
        {"one member", [](ObjectBuilder& entry) { entry.Add("a", UInt64(1)); }},
        {"an empty nested object", [](ObjectBuilder& entry) { ObjectBuilder empty = entry.AddObject("e"); }},
        {"a whole entry", fullEntry},
    };
    for (const auto& testCase : cases) {
        for (const bool deep : {false, true}) {
            const BothEnds both = buildBothWays(testCase.second, deep);
            EXPECT_EQ(both.text, both.tree) << testCase.first << (deep ? ", deep" : "");
            EXPECT_EQ(both.object, both.tree) << testCase.first << (deep ? ", deep" : "");
        }
    }
}

// Writing a tree that holds a Number leaves the stream's precision at 20. Text written in advance
// must carry that fact along, and a string that merely looks like a number must not count.
TEST(BuilderTest, TextTellsTheStreamOfItsNumbers)
{
    for (const bool number : {false, true}) {
        WrittenArray written(1);
        written.AppendObject([number](ObjectBuilder& entry) {
            if (number) {
                entry.Add("n", Number(0.25));
            } else {
                entry.Add("s", String("0.25"));
            }
        });
        // Without a number this object stays empty, so its case checks that an empty object leaves
        // the precision at 3.
        WrittenObject object(1);
        if (number) {
            object.Builder().Add("n", Number(0.25));
        }
        for (const bool asObject : {false, true}) {
            Object document;
            document["values"] = asObject ? object.Take() : written.Take();
            std::ostringstream output;
            output.precision(3);
            Writer::Write(document, output);
            EXPECT_EQ(output.precision(), number ? 20 : 3) << (asObject ? "object" : "array");
        }
    }
}

// A tree builder sets members as object[name] = value does: a member the
// object has keeps its place.
TEST(BuilderTest, TreeKeepsTheMembersThereAre)
{
    Object object;
    object["first"] = UInt64(1);
    object["second"] = UInt64(2);
    {
        ObjectBuilder builder(object);
        builder.Add("first", String("one"));
        builder.Add("third", UInt64(3));
    }
    // "first" keeps its place ahead of "second" although its value changed from a number to a
    // string; only "third" is appended.
    EXPECT_EQ(writtenText(object), "{\n\t\"first\" : \"one\",\n\t\"second\" : 2,\n\t\"third\" : 3\n}");
}

TEST(BuilderTest, RefusesAMemberWhileANestedBuilderIsOpen)
{
    // The first misuse adds a member beside an open child object, the second starts an array
    // element while the previous one is still open.
    const Build misuses[] = {
        [](ObjectBuilder& entry) {
            ObjectBuilder child = entry.AddObject("child");
            entry.Add("sibling", UInt64(1));
        },
        [](ObjectBuilder& entry) {
            ArrayBuilder list = entry.AddArray("list");
            ObjectBuilder element = list.AddObject();
            list.AddObject();
        },
    };
    for (const Build& misuse : misuses) {
        Object tree;
        ObjectBuilder builder(tree);
        EXPECT_THROW(misuse(builder), Exception);
        WrittenArray written(1);
        EXPECT_THROW(written.AppendObject(misuse), Exception);
    }
    // Once the nested one ends, its parent goes on.
    Object tree;
    {
        ObjectBuilder builder(tree);
        {
            // The closing brace destroys the child, and only that makes the parent usable again.
            ObjectBuilder child = builder.AddObject("child");
        }
        builder.Add("sibling", UInt64(1));
    }
    EXPECT_EQ(tree.Size(), 2U);
}

// An entry whose building throws keeps the members it gave, at both ends, and
// the array stays whole around it.
TEST(BuilderTest, AnEntryThatThrowsKeepsWhatItGave)
{
    // The exception leaves while child is still open, so unwinding has to close the nested object
    // as well as the entry.
    const Build throwing = [](ObjectBuilder& entry) {
        entry.Add("a", UInt64(1));
        ObjectBuilder child = entry.AddObject("child");
        child.Add("b", String("x"));
        throw std::runtime_error("unreadable");
    };
    Object asTree;
    Array& list = asTree["values"];
    Object& first = list[0];
    ObjectBuilder entry(first);
    EXPECT_THROW(throwing(entry), std::runtime_error);
    list[1] = String("next");

    WrittenArray written(1);
    EXPECT_THROW(written.AppendObject(throwing), std::runtime_error);
    written.Append(String("next"));
    // The entry that threw still counts as an element, so "next" becomes the second one.
    EXPECT_EQ(written.Size(), 2U);
    Object asText;
    asText["values"] = written.Take();
    EXPECT_EQ(writtenText(asText), writtenText(asTree));
}

} // namespace
