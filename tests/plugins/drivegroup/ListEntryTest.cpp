// A list entry is built in place and moved into its list: "self" first, the
// other members in the order they are first asked for, the entry written as
// an equal one built member by member and copied would be.
#include "plugins/model/ListEntry.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The element's text, written as the one member of an object.
std::string written(const json::UnknownElement& element)
{
    json::Object holder;
    holder["v"] = element;
    std::string text;
    json::Writer::Write(holder, text);
    return text;
}

TEST(ListEntry, MembersInFirstUseOrderAfterSelfAndMovedToTheListsEnd)
{
    json::Array list;
    list.Insert(json::String("before"));

    plugins::model::ListEntry entry("/a/1", "DRIVE-GROUP");
    json::Object& properties = entry.member("properties");
    json::Object& uris = entry.member("uris");
    uris["self"] = json::String("/a/1/x");
    properties["name"] = json::String("one");
    // Asked again: the same member, still in its place.
    entry.member("properties")["size"] = json::Number(2);
    entry.appendTo(list);

    json::Object self;
    self["uri"] = json::String("/a/1");
    self["type"] = json::String("DRIVE-GROUP");
    json::Object expectedProperties;
    expectedProperties["name"] = json::String("one");
    expectedProperties["size"] = json::Number(2);
    json::Object expectedUris;
    expectedUris["self"] = json::String("/a/1/x");
    json::Object expected;
    expected["self"] = self;
    expected["properties"] = expectedProperties;
    expected["uris"] = expectedUris;

    ASSERT_EQ(2u, list.Size());
    EXPECT_EQ(written(json::String("before")), written(list[0]));
    EXPECT_EQ(written(expected), written(list[1]));

    // A second entry goes after the first; an entry given up leaves no trace.
    plugins::model::ListEntry second("/a/2", "VIRTUAL-DRIVE");
    second.member("properties");
    second.appendTo(list);
    {
        plugins::model::ListEntry abandoned("/a/3", "VIRTUAL-DRIVE");
        abandoned.member("properties")["name"] = json::String("three");
    }
    ASSERT_EQ(3u, list.Size());
    EXPECT_EQ("/a/2", static_cast<const json::String&>(list[2]["self"]["uri"]).Value());
    EXPECT_EQ(written(expected), written(list[1]));
}

} // namespace
