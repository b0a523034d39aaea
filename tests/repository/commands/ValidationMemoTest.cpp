// The kept lists of the validations: every id of a list answers, from the
// thread that kept it and from any other, whatever the list's length; a
// list of another version or a cleared memo does not answer.
#include "repository/commands/ValidationMemo.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace repository::commands {
namespace {

// Ids 3, 6, 9, ...: every multiple of 3 is in the list, nothing else.
std::vector<uint32_t> everyThird(std::size_t count)
{
    std::vector<uint32_t> ids;
    for (std::size_t n = count; n > 0; --n) {
        ids.push_back(static_cast<uint32_t>(3 * n));
    }
    return ids;
}

// How many of the ids 0 .. 3 * count + 3 the memo answers wrongly (or not at all).
int wrongAnswers(const ValidationMemo& memo, int serverKey, uint32_t index, std::size_t count)
{
    int wrong = 0;
    for (uint32_t id = 0; id <= 3 * count + 3; ++id) {
        bool found = false;
        const bool known = memo.lookup(MemoList::Drives, serverKey, index, 7, id, found);
        const bool listed = id != 0 && id % 3 == 0 && id <= 3 * count;
        wrong += !known || found != listed ? 1 : 0;
    }
    return wrong;
}

TEST(ValidationMemo, EveryIdOfAListAnswersWhateverItsLength)
{
    ValidationMemo& memo = ValidationMemo::instance();
    memo.clear();
    const std::size_t lengths[] = {1, 128, 240, 1024, 2000};
    for (std::size_t count : lengths) {
        const auto index = static_cast<uint32_t>(count);
        memo.keep(MemoList::Drives, 0, index, 7, everyThird(count));
        // Twice: the first asks the shared list, the second the thread's copy.
        EXPECT_EQ(0, wrongAnswers(memo, 0, index, count)) << count;
        EXPECT_EQ(0, wrongAnswers(memo, 0, index, count)) << count;
        int wrongElsewhere = -1;
        std::thread other([&] { wrongElsewhere = wrongAnswers(memo, 0, index, count); });
        other.join();
        EXPECT_EQ(0, wrongElsewhere) << count;
    }
    // Another version, then a cleared memo: no answer, also from the copies.
    bool found = false;
    EXPECT_FALSE(memo.lookup(MemoList::Drives, 0, 240, 8, 3, found));
    memo.clear();
    for (std::size_t count : lengths) {
        EXPECT_FALSE(memo.lookup(MemoList::Drives, 0, static_cast<uint32_t>(count), 7, 3, found)) << count;
    }
}

} // namespace
} // namespace repository::commands
