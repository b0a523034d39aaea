// The history source of each `monitor_log_level` and controller type, and
// the "Link" header of events-file pages.
#include "plugins/core/eventmonitoring/EventHistoryPaging.h"

#include <gtest/gtest.h>

namespace {

using namespace plugins::eventhistory;

TEST(EventHistorySource, EventsFileOnlyAtLevel255OrLevel1ForOtherThanBK)
{
    struct Case {
        unsigned int level;
        const char* type;
        bool fromFile;
    };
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
        EXPECT_NE(',', links.back());
    }
}

} // namespace
