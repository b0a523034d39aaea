// The history source of each `monitor_log_level` and controller type, and
// the "Link" header of events-file pages.
#include "plugins/core/eventmonitoring/EventHistoryPaging.h"

#include <gtest/gtest.h>

namespace {

using namespace plugins::eventhistory;

// Checks the paging rules of the event history as pure functions, with no controller or events
// file behind them. One function picks the source, and each source has its own link builder. For
// the firmware source, firmwareWindow turns the query into a first sequence number and a count,
// and firmwareLinks takes such a start: 971, the start of the default page, opens the link cases
// too. pagingNumber turns query text into a number or refuses it.
TEST(EventHistorySource, EventsFileOnlyAtLevel255OrLevel1ForOtherThanBK)
{
    struct Case {
        unsigned int level;
        const char* type;
        bool fromFile;
    };
    // The type is compared exactly: "bk" and the empty string count as other types than "BK".
    // Level 254 shows that 255 is a single value and not the end of a range.
    const Case cases[] = {
        {1, "BK", false}, {1, "ZQ", true},  {1, "", true},      {255, "BK", true}, {255, "GX3", true},
        {0, "ZQ", false}, {2, "ZQ", false}, {254, "ZQ", false}, {1, "bk", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fromFile, historyFromEventsFile(c.level, c.type)) << c.level << " " << c.type;
    }
}

TEST(EventHistoryLinks, EntriesPerPagePosition)
{
    const std::string base = "/p/servers/0/controllers/1/eventhistory";
    const std::string req = "/p/servers/0/controllers/1/eventhistory?x";
    auto entry = [&](long offset, const char* rel) {
        return base + "?offset=" + std::to_string(offset) + "&limit=30;rel=\"" + rel + "\"";
    };
    const std::string current = req + ";rel=\"current\",";
    struct Case {
        std::size_t total;
        std::size_t offset;
        std::string expected;
    };
    // "prev" leads to higher offsets and "next" to lower ones. In these rows prev appears when
    // offset + 30 is below the total, otherwise next does: 10 + 30 = 40 is below 45, while 30 + 30
    // = 60 is not. "first" is total - 30, here 15, and "last" is 0.
    const Case cases[] = {
        {45, 0, current + entry(30, "prev") + "," + entry(15, "first") + "," + entry(0, "last")},
        {45, 30, current + entry(0, "next") + "," + entry(15, "first") + "," + entry(0, "last")},
        // Negative offsets ("next" before position 30, "first" with fewer than 30) carry 0.
        {45, 10, current + entry(40, "prev") + "," + entry(15, "first") + "," + entry(0, "last")},
        {20, 0, current + entry(0, "next") + "," + entry(0, "first") + "," + entry(0, "last")},
        {0, 0, current + entry(0, "next") + "," + entry(0, "first") + "," + entry(0, "last")},
    };
    for (const Case& c : cases) {
        const std::string links = monitorLogLinks(req, base, c.total, c.offset, 30);
        EXPECT_EQ(c.expected, links) << c.total << "/" << c.offset;
        EXPECT_EQ(std::string::npos, links.find('<'));
        // Entries are joined by commas, so a trailing one would announce an empty entry.
        EXPECT_NE(',', links.back());
    }
}

} // namespace

namespace {

TEST(EventHistoryFirmwareWindow, OffsetLimitClearAndNewest)
{
    struct Case {
        const char* name;
        // Signed and 64 bits wide, because an offset past the newest gives a negative count: 1000
        // - 2000 + 1 = -999.
        std::int64_t offset, limit, pageSize;
        std::uint32_t newest, clear;
        std::int64_t start, count;
    };
    // Both ends are included: a page of 30 ending at 1000 starts at 1000 - 30 + 1 = 971. A start
    // below the clear mark is raised to it, and with an explicit offset the limit shrinks by the
    // same distance: offset 100, limit 50 and clear 120 leave 30. Limit 0 means the page size only
    // when the offset is 0 as well.
    const Case cases[] = {
        {"no query: the page ending at the newest", 0, 0, 30, 1000, 0, 971, 30},
        {"no query, clear inside the page", 0, 0, 30, 1000, 990, 990, 11},
        {"clear equal to newest", 0, 0, 30, 1000, 1000, 1000, 1},
        {"offset 0, limit 10", 0, 10, 30, 1000, 0, 991, 10},
        {"offset 0, limit past the clear", 0, 5000, 30, 1000, 200, 200, 801},
        {"offset inside the log", 500, 20, 30, 1000, 0, 500, 20},
        {"offset with limit 0 reads nothing", 500, 0, 30, 1000, 0, 500, 0},
        {"offset below the clear shrinks the limit", 100, 50, 30, 1000, 120, 120, 30},
        {"offset below the clear leaves nothing", 100, 10, 30, 1000, 120, 120, -10},
        {"limit reaching past the newest", 990, 30, 30, 1000, 0, 990, 11},
        {"offset past the newest", 2000, 30, 30, 1000, 0, 2000, -999},
        {"huge limit held to the download count", 10, 2000000000, 30, 100000, 0, 10, 300},
    };
    for (const Case& c : cases) {
        const FirmwareWindow window = firmwareWindow(c.offset, c.limit, c.pageSize, c.newest, c.clear, 300);
        EXPECT_EQ(c.start, window.start) << c.name;
        // A count of zero or less means nothing to read, so just its sign is checked and the exact
        // negative values in the table are not enforced.
        if (c.count > 0) {
            EXPECT_EQ(c.count, window.count) << c.name;
        } else {
            EXPECT_LE(window.count, 0) << c.name;
        }
    }
}

TEST(EventHistoryFirmwareLinks, EntriesAndOffsetsNeverBelowZero)
{
    const std::string base = "/p/servers/7/controllers/1/eventhistory";
    auto entry = [&](long long offset, const char* rel) {
        // The comma leads each entry here, so the "current" entry carries none.
        return "," + base + "?offset=" + std::to_string(offset) + "&limit=30;rel=\"" + rel + "\"";
    };
    const std::string current = "/req;rel=\"current\"";
    struct Case {
        const char* name;
        std::int64_t start, startAfter;
        std::uint32_t newest, clear;
        std::string expected;
    };
    // "next" appears in the rows where startAfter is newest + 1, and its offset is start + 30: 5 +
    // 30 = 35, not the 15 of startAfter. "prev" is start - 30 and is left out when start equals
    // the clear mark. "first" carries the clear mark, and "last" is newest - 30, so 970 or, for
    // 14, 0.
    const Case cases[] = {
        {"first page", 971, 1001, 1000, 0,
         current + entry(1001, "next") + entry(941, "prev") + entry(0, "first") + entry(970, "last")},
        {"older page: no next", 500, 530, 1000, 0,
         current + entry(470, "prev") + entry(0, "first") + entry(970, "last")},
        {"start at the clear: no prev", 200, 230, 1000, 200,
         current + entry(200, "first") + entry(970, "last")},
        {"prev and last below zero carry 0", 5, 15, 14, 0,
         current + entry(35, "next") + entry(0, "prev") + entry(0, "first") + entry(0, "last")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, firmwareLinks("/req", base, c.start, c.startAfter, c.newest, c.clear, 30))
            << c.name;
    }
}

TEST(EventHistoryPagingNumber, DigitsWithinTheSigned32BitRangeOnly)
{
    struct Case {
        const char* text;
        bool accepted;
        std::int32_t value;
    };
    // Leading zeros are accepted, but a sign, a space or empty text is not. 2147483647 is the
    // largest signed 32-bit value, and one more is refused rather than wrapped.
    const Case cases[] = {
        {"0", true, 0},           {"007", true, 7},          {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"99999999999", false, 0}, {"-5", false, 0},
        {"+5", false, 0},         {"abc", false, 0},         {"", false, 0},
        {" 5", false, 0},
    };
    for (const Case& c : cases) {
        // No accepted text can yield -1, so an accepted case that left the output unwritten would
        // fail below. The output after a refusal is not checked.
        std::int32_t value = -1;
        EXPECT_EQ(c.accepted, pagingNumber(c.text, value)) << c.text;
        if (c.accepted) {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
}

} // namespace
