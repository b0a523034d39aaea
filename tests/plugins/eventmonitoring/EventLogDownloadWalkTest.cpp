// The blocks of an event-log download against a controller log holding the
// events 1 to N: which events land in the file, in which order.
#include "plugins/core/eventmonitoring/EventLogDownloadWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using plugins::eventhistory::DownloadWalk;

// The sequence numbers written, block by block, each block newest first.
std::vector<std::int64_t> download(std::uint32_t newest, std::uint32_t clear, std::int64_t count)
{
    std::vector<std::int64_t> written;
    DownloadWalk walk(newest, clear, count);
    int requests = 0;
    while (walk.more() && ++requests < 1000) {
        // The log answers up to 64 events from the start on, none past the newest.
        std::vector<std::int64_t> block;
        for (std::int64_t s = std::max<std::int64_t>(walk.start(), 1);
             s <= newest && block.size() < static_cast<std::size_t>(DownloadWalk::BLOCK); ++s) {
            block.push_back(s);
        }
        for (auto it = block.rbegin(); it != block.rend(); ++it) {
            if (walk.takes(static_cast<std::uint32_t>(*it))) {
                written.push_back(*it);
            }
        }
        walk.advance(static_cast<std::int64_t>(block.size()));
    }
    return written;
}

std::vector<std::int64_t> descending(std::int64_t from, std::int64_t to)
{
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = from; n >= to; --n) {
        numbers.push_back(n);
    }
    return numbers;
}

TEST(EventLogDownloadWalk, BlocksFromTheNewestDownToTheClearOrTheDownloadCount)
{
    struct Case {
        const char* name;
        std::uint32_t newest, clear;
        std::int64_t count;
        std::vector<std::int64_t> expected;
    };
    const Case cases[] = {
        // Fewer than 64 since the clear: one block from the clear up to the newest.
        {"fewer than 64", 40, 10, 300, descending(40, 10)},
        // Exactly 64: one full block, which ends one before the newest.
        {"exactly 64", 100, 36, 300, descending(99, 36)},
        {"clear equal to newest", 50, 50, 300, {50}},
        {"download count of 0", 50, 0, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, download(c.newest, c.clear, c.count)) << c.name;
    }
}

TEST(EventLogDownloadWalk, MoreThanTheDownloadCountNewestBlockFirstNoEventTwice)
{
    const std::vector<std::int64_t> written = download(1000, 0, 300);
    ASSERT_EQ(300u, written.size());
    EXPECT_EQ(descending(999, 700), written);
    EXPECT_EQ(written.size(), std::set<std::int64_t>(written.begin(), written.end()).size());
}

} // namespace
