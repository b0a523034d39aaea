// The room of large texts kept by each thread between uses.

#include "json/KeptText.h"
#include "json/Elements.h"
#include "json/WrittenArray.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>

namespace {

using json::KeptText;

// Reserves first and assigns afterwards, so the short text sits in a large buffer. The text is not
// empty, which lets a test see that the kept one was cleared.
std::string textWithRoom(std::size_t room)
{
    std::string text;
    text.reserve(room);
    text = "left over";
    return text;
}

TEST(KeptTextTest, ATakenTextIsEmptyWithTheRoomGivenBack)
{
    struct Case {
        std::size_t given;
        bool kept;
    };
    // KEPT_BYTES itself is the largest room still kept; one byte more is let go.
    const Case cases[] = {
        {64 * 1024, true},
        {KeptText::KEPT_BYTES, true},
        {KeptText::KEPT_BYTES + 1, false},
    };
    for (const Case& c : cases) {
        KeptText::take(KeptText::Use::Answer); // nothing kept before
        std::string given = textWithRoom(c.given);
        KeptText::giveBack(KeptText::Use::Answer, std::move(given));
        // The text handed over loses its room in either case, kept or not.
        EXPECT_EQ(given.capacity(), std::string().capacity()) << c.given;
        const std::string taken = KeptText::take(KeptText::Use::Answer);
        EXPECT_TRUE(taken.empty());
        EXPECT_EQ(taken.capacity() >= c.given, c.kept) << c.given;
        // The first take has emptied the place, so a second one gets no large room.
        EXPECT_LT(KeptText::take(KeptText::Use::Answer).capacity(), c.given) << "taken twice";
    }
}

TEST(KeptTextTest, EachUseAndEachThreadKeepsItsOwn)
{
    // Tests on the same thread share what is kept, so both uses are emptied first.
    KeptText::take(KeptText::Use::List);
    KeptText::take(KeptText::Use::Answer);
    KeptText::giveBack(KeptText::Use::List, textWithRoom(100 * 1024));
    // A smaller room does not replace a larger one.
    KeptText::giveBack(KeptText::Use::List, textWithRoom(10 * 1024));
    std::size_t otherThread = 1;
    // Joined at once, so the result is complete before it is read.
    std::thread([&otherThread] { otherThread = KeptText::take(KeptText::Use::List).capacity(); }).join();
    EXPECT_LT(otherThread, 1024U);
    EXPECT_LT(KeptText::take(KeptText::Use::Answer).capacity(), 1024U);
    EXPECT_GE(KeptText::take(KeptText::Use::List).capacity(), 100U * 1024);
}

// A written list's text is made in the kept room and gives it back when the
// list's element goes.
TEST(KeptTextTest, AWrittenListUsesTheKeptRoom)
{
    KeptText::take(KeptText::Use::List);
    std::size_t room = 0;
    {
        json::WrittenArray list(1);
        // Each entry has 20 characters, so 5000 of them make 100000 before quotes and commas, well
        // over the 64 KB checked below.
        for (int i = 0; i < 5000; ++i) {
            list.Append(json::String("an entry of the list"));
        }
        const json::Written written = list.Take();
        room = written.Text().capacity();
        ASSERT_GT(room, 64U * 1024);
    }
    // One short entry needs little room itself, so a large capacity can only come from the list
    // before.
    json::WrittenArray next(1);
    next.Append(json::String("first"));
    const json::Written written = next.Take();
    EXPECT_GE(written.Text().capacity(), room);
}

} // namespace
