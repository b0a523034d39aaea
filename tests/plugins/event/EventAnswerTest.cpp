// The pieces of a long-poll answer: the server filter, the large-batch rule
// with the group event, the update set and the removal of "argType".
#include "EventTestSupport.h"

#include "plugins/event/EventAnswer.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

namespace events = plugins::events;

namespace {

// Builds queued records as JSON objects with an "event" member, hands them straight to
// filterByServer, inUpdateSet and writeBatch, and checks what comes back. writeBatch fills the
// object passed as its last argument, and the accessors then read "count" and "values" from it.
// Their casts check no types, so they fit only members known to hold a Boolean or a Number.
json::Object queued(int typeId, const std::string& systemId = "0", bool duringBoot = false)
{
    json::Object document;
    document["event"] = eventtest::eventDocument(typeId, systemId, duringBoot);
    return document;
}

const json::Object& propertiesAt(const json::Object& answer, std::size_t index)
{
    return answer["values"][index]["properties"];
}

bool useForUpdateAt(const json::Object& answer, std::size_t index)
{
    return static_cast<const json::Boolean&>(propertiesAt(answer, index)["isUseForUpdate"]).Value();
}

std::size_t countOf(const json::Object& answer)
{
    return static_cast<std::size_t>(static_cast<const json::Number&>(answer["count"]).Value());
}

} // namespace

TEST(EventAnswer, TheServerFilterIgnoresLetterCaseAndDropsEventsWithoutServer)
{
    json::Object withoutServer = queued(1);
    json::Object& properties = withoutServer["event"]["properties"];
    json::Object kept;
    // Copies every member but "systemId" and assigns the result through the reference, so
    // withoutServer itself changes.
    for (const json::Object::Member& member : properties) {
        if (member.name != "systemId") {
            kept.Insert(member);
        }
    }
    properties = kept;
    const events::Batch batch = {queued(1, "AB:CD"), queued(2, "ab:cd"), queued(3, "other"), withoutServer};
    // Server "0" selects everything, even the event without a "systemId"; any other name has to
    // match.
    EXPECT_EQ(4u, events::filterByServer(batch, "0").size());
    const events::Batch mine = events::filterByServer(batch, "Ab:Cd");
    ASSERT_EQ(2u, mine.size());
    // Type 2 in second place also shows that the filter keeps the order of the batch.
    EXPECT_EQ(queued(2, "ab:cd"), mine[1]);
}

TEST(EventAnswer, TheUpdateSetAtItsEdges)
{
    // Members stand beside numbers outside the set, such as 46 between 45 and 47, so a range drawn
    // too wide fails. The group event's type 20001 is outside as well, though that event carries a
    // true flag in the next test.
    const struct {
        int typeId;
        bool inSet;
    } cases[] = {{45, false},  {46, true},  {47, false},  {48, true},  {49, true},   {50, false},
                 {66, true},   {68, true},  {69, false},  {98, true},  {103, false}, {407, true},
                 {422, false}, {439, true}, {440, false}, {553, true}, {554, false}, {20001, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.inSet, events::inUpdateSet(c.typeId)) << c.typeId;
    }
}

TEST(EventAnswer, ALargeBatchLosesItsUpdateFlagsAndEndsWithTheGroupEvent)
{
    json::Object answer;
    // Four records reach the limit of 4, so the group event is added and the count becomes 5. Type
    // 407 is in the update set and ends up true; 1 and 47 are not and end up false.
    events::writeBatch({queued(1), queued(407), queued(47), queued(8)}, 4, "/p", "0", answer);
    EXPECT_EQ(5u, countOf(answer));
    EXPECT_FALSE(useForUpdateAt(answer, 0));
    EXPECT_TRUE(useForUpdateAt(answer, 1));
    EXPECT_FALSE(useForUpdateAt(answer, 2));
    const json::Object& group = answer["values"][std::size_t{4}];
    EXPECT_EQ(20001, static_cast<const json::Number&>(group["properties"]["typeId"]).Value());
    EXPECT_EQ("/p/servers/0/controllers/255/events/20001",
              static_cast<const json::String&>(group["self"]["uri"]).Value());
    EXPECT_EQ("/p/servers/0/controllers/255",
              static_cast<const json::String&>(group["uris"]["controller"]).Value());
    EXPECT_TRUE(useForUpdateAt(answer, 4));
    // Delivered events carry no "argType", the group event has none either,
    // and each value holds "self", "properties" and "uris" alone.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(propertiesAt(answer, i).Find("argType") == propertiesAt(answer, i).end()) << i;
        const json::Object& value = answer["values"][i];
        EXPECT_EQ(3u, value.Size()) << i;
    }
}

TEST(EventAnswer, ABatchBelowTheLimitKeepsItsFlagsAndABootBatchGetsNoGroupEvent)
{
    json::Object small;
    json::Object flagged = queued(1);
    // Type 1 ends up false in a large batch, so this true survives only if a batch of 2 under a
    // limit of 4 is left as it is.
    flagged["event"]["properties"]["isUseForUpdate"] = json::Boolean(true);
    events::writeBatch({flagged, queued(2)}, 4, "/p", "0", small);
    EXPECT_EQ(2u, countOf(small));
    EXPECT_TRUE(useForUpdateAt(small, 0));
    EXPECT_FALSE(useForUpdateAt(small, 1));

    json::Object boot;
    // Four records reach the limit again, but one was queued during boot, so the count stays 4 and
    // the last value is still type 4.
    events::writeBatch({queued(1), queued(2), queued(3), queued(4, "0", true)}, 4, "/p", "0", boot);
    EXPECT_EQ(4u, countOf(boot));
    EXPECT_EQ(4, static_cast<const json::Number&>(propertiesAt(boot, 3)["typeId"]).Value());

    // A limit of 0 makes even the empty answer a large batch.
    json::Object empty;
    events::writeBatch({}, 0, "/p", "srv", empty);
    EXPECT_EQ(1u, countOf(empty));
    EXPECT_EQ(20001, static_cast<const json::Number&>(propertiesAt(empty, 0)["typeId"]).Value());
}
