/*
 * Checks how locale masks and severities are turned into log categories and syslog priorities,
 * then follows a message through LinuxSystem into a sink. The sink is handed in through
 * LinuxSystemParts, so entries can be captured in memory; the last test writes to the real syslog.
 */
#include "utils/SystemEventLog.h"
#include "utils/SystemLinux.h"

#include <gtest/gtest.h>

#include <syslog.h>

#include <utility>
#include <vector>

namespace {

class CapturingSink : public utils::SystemLogSink {
public:
    bool write(int priority, const std::string& text) override
    {
        entries.emplace_back(priority, text);
        return true;
    }
    std::vector<std::pair<int, std::string>> entries;
};

} // namespace

TEST(SystemEventLog, CategoryOfLocaleMask)
{
    // Where two low bits are set, the lower one decides: 0x03 gives 1 and 0x30 gives 5. 0x41 and
    // 0xC1 are exceptions and give 7. With none of the low eight bits set the category is 9.
    struct Case {
        std::uint16_t mask;
        std::uint16_t category;
    } cases[] = {
        {0xFFFF, 9}, {0x00F0, 10}, {0x41, 7}, {0xC1, 7}, {0x01, 1}, {0x03, 1}, {0x02, 2},  {0x04, 3},
        {0x08, 4},   {0x10, 5},    {0x30, 5}, {0x20, 6}, {0x80, 8}, {0x00, 9}, {0x100, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.category, utils::SystemEventLog::convertLocaleToCategory(c.mask)) << std::hex << c.mask;
    }
}

TEST(SystemEventLog, PriorityOfSeverity)
{
    // Values outside 0 to 4 count as warnings.
    const std::pair<int, int> cases[] = {{0, LOG_INFO}, {1, LOG_WARNING}, {2, LOG_ERR},     {3, LOG_ERR},
                                         {4, LOG_ERR},  {5, LOG_WARNING}, {-1, LOG_WARNING}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, utils::SystemEventLog::priorityOfSeverity(c.first)) << c.first;
    }
}

TEST(SystemEventLog, SystemWritesOneEntryWithIdentifierAndCategory)
{
    auto sink = std::make_shared<CapturingSink>();
    utils::LinuxSystemParts parts;
    parts.logSink = sink;
    utils::LinuxSystem system(parts);

    // Format directives in the message are text, never a format.
    EXPECT_TRUE(system.doSystemLog("Controller 0 %s%n failed", 1234, 3, 0x10041));
    // Severity 3 becomes LOG_ERR, and 0x10041 cut to 16 bits is 0x41, hence cat=7.
    ASSERT_EQ(1u, sink->entries.size());
    EXPECT_EQ(LOG_ERR, sink->entries[0].first);
    EXPECT_EQ("[id=1234 cat=7] Controller 0 %s%n failed", sink->entries[0].second);

    // Without a sink the message goes nowhere and the call reports failure.
    EXPECT_FALSE(utils::LinuxSystem(utils::LinuxSystemParts()).doSystemLog("x", 1, 0, 0));
}

TEST(SystemEventLog, SyslogSinkAcceptsMessagesWithFormatDirectives)
{
    utils::SyslogSink sink;
    EXPECT_TRUE(sink.write(LOG_INFO, "[id=1 cat=9] orvik test entry %s %n"));
}
