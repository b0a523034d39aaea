// Arrays written element by element: the same bytes as the writer's for the
// array as a value, at the depth they were written for and nowhere else.

#include "json/WrittenArray.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include "WrittenText.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace json;

using jsontest::writtenText;

// Builds an element whose text depends on its depth through nested members, and which also has an
// empty object, an empty array, a fraction and characters to escape.
Object entry(const std::string& uri, std::uint64_t count)
{
    Object object;
    object["self"]["uri"] = String(uri);
    object["self"]["type"] = String("DRIVE");
    object["properties"]["count"] = UInt64(count);
    object["properties"]["size"] = Number(0.5);
    object["properties"]["empty"] = Object();
    object["properties"]["none"] = Array();
    object["properties"]["escaped"] = String("a \"quoted\"\tline\n");
    return object;
}

// The array at document["values"] (depth 1) or document["a"]["b"][0]["c"]
// (depth 4), as a value and as a written array.
TEST(WrittenArrayTest, WritesTheBytesOfTheArrayAsAValue)
{
    // From no element at all, through a single one, to a mix of kinds that needs separators
    // between neighbours.
    const std::vector<std::vector<UnknownElement>> lists = {
        {},
        {Object()},
        {entry("/drives/1", 1)},
        {entry("/drives/1", 1), String("x"), Null(), Boolean(false), Array(), entry("/drives/2", 2)},
    };
    for (const std::vector<UnknownElement>& list : lists) {
        for (const bool deep : {false, true}) {
            Object asValue;
            Object asWritten;
            // A member before the array and one after it.
            auto slotOf = [deep](Object& document) -> UnknownElement& {
                // Run once on each document, so both get the same preceding member and the same
                // path to the array.
                document["count"] = UInt64(7);
                return deep ? document["a"]["b"][0]["c"] : document["values"];
            };
            // The depth is fixed before any element is appended and must match the slot: 1 for
            // "values", 4 for the path of "a", "b", 0 and "c".
            WrittenArray written(deep ? 4 : 1);
            // Taking the fresh element as an Array makes it one, so the empty list also compares
            // as [] on both sides.
            Array& array = slotOf(asValue);
            for (const UnknownElement& element : list) {
                // Indexing one past the last element appends, which matches Append on the other
                // side.
                array[array.Size()] = element;
                written.Append(element);
            }
            EXPECT_EQ(written.Size(), list.size());
            slotOf(asWritten) = written.Take();
            asValue["after"] = String("end");
            asWritten["after"] = String("end");
            EXPECT_EQ(writtenText(asWritten), writtenText(asValue))
                << "deep " << deep << ", " << list.size() << " elements";
        }
    }
}

TEST(WrittenArrayTest, IsRefusedAtAnotherDepth)
{
    WrittenArray written(1);
    written.Append(entry("/drives/1", 1));
    Object document;
    // Written for depth 1 but placed at depth 2, inside another array. Placing it is accepted; the
    // refusal comes when the document is written.
    document["values"][0] = written.Take();
    std::ostringstream output;
    EXPECT_THROW(Writer::Write(document, output), Exception);
}

TEST(WrittenArrayTest, TakeLeavesAnEmptyArrayOfTheSameDepth)
{
    WrittenArray written(1);
    written.Append(String("first"));
    // Take hands over the finished text and leaves the array at size 0, ready for more elements at
    // depth 1.
    const Written first = written.Take();
    EXPECT_EQ(written.Size(), 0U);
    written.Append(String("second"));
    Object document;
    document["values"] = written.Take();
    EXPECT_EQ(writtenText(document), "{\n\t\"values\" : [\n\t\t\"second\"\n\t]\n}");
    // Taken with nothing appended, the text is [] with no line breaks.
    document["values"] = WrittenArray(1).Take();
    EXPECT_EQ(writtenText(document), "{\n\t\"values\" : []\n}");
    // The text taken first is unaffected by the later append and Take. Its opening bracket has no
    // indent, while the element has two tabs, one more than the depth.
    EXPECT_EQ(first.Text(), "[\n\t\t\"first\"\n\t]");
}

// A written element is copied, compared and cast like any other kind.
TEST(WrittenArrayTest, IsAnElementKind)
{
    WrittenArray written(1);
    written.Append(Number(0.25));
    Object document;
    document["values"] = written.Take();
    const Object copy = document;
    EXPECT_EQ(copy, document);
    EXPECT_TRUE(copy["values"].Is<Written>());
    EXPECT_FALSE(copy["values"].Is<Array>());
    EXPECT_EQ(copy["values"].CastTo<Written>().Depth(), 1);
    // On a const element, asking for another kind throws instead of converting it. The outer cast
    // to void only discards the result.
    EXPECT_THROW(static_cast<void>(static_cast<const Array&>(copy["values"])), Exception);

    std::ostringstream output;
    // The caller's precision does not reach the number's text, and the stream is left at 20 after
    // the write, as the last check expects.
    output.precision(3);
    Writer::Write(copy, output);
    EXPECT_EQ(output.str(), "{\n\t\"values\" : [\n\t\t0.25\n\t]\n}");
    EXPECT_EQ(output.precision(), 20);
}

} // namespace
