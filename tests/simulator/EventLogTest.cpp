// The controller event log from the hardware file: its five sequence
// numbers and the contiguous details of the event list, read both ways.
#include "SimFixture.h"

#include <string>

namespace simtest {
namespace {

class EventLogTest : public SimFixture {
protected:
    void load(const std::string& events)
    {
        sim().loadHardwareText(R"({"tickMs": 0, "controllers": [{"family": "BK", "events": )" + events +
                               "}]}");
    }
};

TEST_F(EventLogTest, NumbersAndGeneratedLogFromTheHardwareFile)
{
    load(R"({"newest": 130, "generate": 120, "clear": 5, "shutdown": 50, "boot": 60})");
    initialise(kMain);
    for (const Answer& info : {readDcmd(kMain, kBkId, 0x01040100, 20), readLegacy(kMain, kBkId, 7, 0, 20)}) {
        ASSERT_EQ(0, info.status);
        EXPECT_EQ(130u, info.at(0, 4)); // newest
        EXPECT_EQ(11u, info.at(4, 4));  // oldest: 130 + 1 - 120
        EXPECT_EQ(5u, info.at(8, 4));
        EXPECT_EQ(50u, info.at(12, 4));
        EXPECT_EQ(60u, info.at(16, 4));
    }
    // From 101, at most 64 room: 30 details, 101 to 130 in order.
    const Answer list = readDcmd(kMain, kBkId, 0x01040300, 8 + 64 * 256, {101, 0, 0, 0, 0xFF, 0xFF, 0, 0xFF});
    ASSERT_EQ(0, list.status);
    ASSERT_EQ(30u, list.at(0, 4));
    for (std::uint32_t n = 0; n < 30; ++n) {
        EXPECT_EQ(101 + n, list.at(8 + n * 256, 4));
    }
    // Beyond the newest: none.
    EXPECT_EQ(0u, readDcmd(kMain, kBkId, 0x01040300, 8 + 256, {131, 0, 0, 0, 0xFF, 0xFF, 0, 0xFF}).at(0, 4));
}

TEST_F(EventLogTest, LiveEventsFollowTheGeneratedLog)
{
    load(R"({"newest": 20, "generate": 20})");
    initialise(kMain);
    EXPECT_EQ("21", control("event 0 114"));
    const Answer list = readDcmd(kMain, kBkId, 0x01040300, 8 + 64 * 256, {19, 0, 0, 0, 0xFF, 0xFF, 0, 0xFF});
    ASSERT_EQ(3u, list.at(0, 4));
    EXPECT_EQ(21u, list.at(8 + 2 * 256, 4));
    EXPECT_EQ(114u, list.at(8 + 2 * 256 + 8, 4));
    EXPECT_FALSE(
        refused(
            "load {\"controllers\": [{\"family\": \"BK\", \"events\": {\"newest\": 2, \"generate\": 3}}]}")
            .empty());
}

} // namespace
} // namespace simtest
