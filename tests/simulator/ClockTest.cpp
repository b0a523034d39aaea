// The controller clock pinned to a date and time, or left to run: what the
// time record and the events' time stamps show.
#include "SimFixture.h"

#include "simulator/core/HardwareLoader.h"

namespace simtest {
namespace {

constexpr std::int64_t kY2k = 946684800;

class ClockTest : public SimFixture {
public:
    // Time record (0x01080101): u16 year less 2000 at 0, month at 2, day at 3,
    // hour at 4, minute at 5, second at 6.
    std::string controllerTime(EditionIndex edition = kMain, std::uint32_t ctrlId = kBkId)
    {
        Answer a = readDcmd(edition, ctrlId, 0x01080101, 8);
        EXPECT_EQ(a.status, 0);
        char text[32];
        std::snprintf(text, sizeof(text), "%04u-%02u-%02uT%02u:%02u:%02u", unsigned(2000 + a.at(0, 2)),
                      unsigned(a.at(2, 1)), unsigned(a.at(3, 1)), unsigned(a.at(4, 1)), unsigned(a.at(5, 1)),
                      unsigned(a.at(6, 1)));
        return text;
    }

    // Time stamp (detail offset 4) of the newest event of the BK controller.
    std::uint32_t newestEventTime()
    {
        std::uint32_t n = static_cast<std::uint32_t>(readLegacy(kMain, kBkId, 7, 0, 20).at(0, 4));
        Answer list = readDcmd(
            kMain, kBkId, 0x01040300, 8 + 256,
            {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0, 0, 0xFF, 0xFF, 0, 0xFF});
        return static_cast<std::uint32_t>(list.at(8 + 4, 4));
    }
};

TEST_F(ClockTest, APinnedClockStandsStillInTheTimeRecordAndTheEvents)
{
    const struct {
        const char* pin;
        std::int64_t epoch;
    } cases[] = {
        {"2024-02-29T23:59:58", 1709251198},
        {"2000-01-01T00:00:00", 946684800},
        {"2038-01-19T03:14:08Z", 2147483648},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin);
        control(std::string("clock 0 pin ") + c.pin);
        std::string expected = std::string(c.pin).substr(0, 19);
        EXPECT_EQ(controllerTime(), expected);
        control("tick 3");
        control("event 0 600");
        EXPECT_EQ(newestEventTime(), static_cast<std::uint32_t>(c.epoch - kY2k));
        EXPECT_EQ(controllerTime(), expected);
        EXPECT_EQ(control("clock 0"), expected + " pinned\n");
    }
    // The other controllers keep running.
    EXPECT_NE(controllerTime(kZQ, kZqId).substr(0, 4), "2038");
}

TEST_F(ClockTest, SettingThePinnedClockMovesThePinAndRunLetsItGoOnFromThere)
{
    control("clock * pin 2030-06-01T12:00:00");
    EXPECT_EQ(controllerTime(kZQ, kZqId), "2030-06-01T12:00:00");
    // Set time: u16 year less 2000, month, day, hour, minute, second.
    std::uint8_t set[8] = {23, 0, 3, 4, 5, 6, 7, 0}; // 2023-03-04 05:06:07
    RawCommand cmd = RawCommand::dcmd(kBkId, 0x01080102, 1, set, sizeof(set));
    ASSERT_EQ(run(kMain, cmd), 0);
    EXPECT_EQ(controllerTime(), "2023-03-04T05:06:07");
    EXPECT_EQ(control("clock 0"), "2023-03-04T05:06:07 pinned\n");
    std::string running = control("clock 0 run");
    EXPECT_EQ(running.substr(0, 13), "2023-03-04T05") << running;
    EXPECT_NE(running.find(" running"), std::string::npos);
    EXPECT_EQ(controllerTime().substr(0, 13), "2023-03-04T05");
}

TEST_F(ClockTest, HardwareFilePinsAControllersClock)
{
    sim().loadHardwareText(
        R"({"tickMs": 0, "controllers": [{"family": "BK", "clock": "2025-12-31T23:00:00"}]})");
    EXPECT_EQ(controllerTime(), "2025-12-31T23:00:00");
    for (const char* line : {"clock 0 pin 2024-13-01T00:00:00", "clock 0 pin 1999-12-31T23:59:59",
                             "clock 0 pin yesterday", "clock 0 stop", "clock 4 run"}) {
        refused(line);
    }
}

} // namespace
} // namespace simtest
