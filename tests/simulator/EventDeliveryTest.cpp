// Events: registration per controller, asynchronous delivery from the
// simulator's own thread, the event log, and background operations on the ticker.
#include "SimFixture.h"

#include "controllerlib/EventRecords.h"
#include "simulator/core/SimulatorControl.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace simtest {
namespace {

using drovex::loadLE;

// What the event function received.
struct Received {
    std::vector<std::uint8_t> notice;
    std::thread::id thread;
};

std::mutex g_mutex;
std::condition_variable g_arrived;
std::deque<Received> g_received;
std::function<void()> g_onEvent; // runs inside the callback

int onEvent(const drovex::EventNotice* notice)
{
    Received r;
    r.notice.assign(reinterpret_cast<const std::uint8_t*>(notice),
                    reinterpret_cast<const std::uint8_t*>(notice) + 268);
    r.thread = std::this_thread::get_id();
    if (g_onEvent) {
        g_onEvent();
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_received.push_back(std::move(r));
    g_arrived.notify_all();
    return 0;
}

class EventDeliveryTest : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        std::lock_guard<std::mutex> lock(g_mutex);
        g_received.clear();
        g_onEvent = nullptr;
    }

    void TearDown() override
    {
        SimFixture::TearDown();
        g_onEvent = nullptr;
    }

    // Newest sequence number (7/0), as the repository reads it before registering.
    std::uint32_t newest(EditionIndex edition, std::uint32_t ctrlId)
    {
        std::uint8_t info[20] = {};
        RawCommand cmd = RawCommand::legacy(7, 0, ctrlId, info, sizeof(info));
        EXPECT_EQ(run(edition, cmd), 0);
        return static_cast<std::uint32_t>(loadLE(info, 4));
    }

    // The registration as the repository sends it (0/1), built by hand:
    // count, then {ctrl id, 0xFFFF, 0, class, first sequence}, then the function.
    int registerFor(EditionIndex edition, std::uint32_t ctrlId, std::uint32_t first,
                    std::uint8_t eventClass = 0xFF)
    {
        alignas(8) std::uint8_t reg[sizeof(drovex::AenRegistration)] = {};
        drovex::storeLE(reg, 4, 1);
        drovex::storeLE(reg + 4, 4, ctrlId);
        drovex::storeLE(reg + 8, 2, 0xFFFF);
        reg[11] = eventClass;
        drovex::storeLE(reg + 12, 4, first);
        drovex::AenEventFunction fn = &onEvent;
        std::memcpy(reg + 4 + 64 * 12, &fn, sizeof(fn));
        std::uint8_t data[264] = {};
        RawCommand cmd = RawCommand::legacy(0, 1, ctrlId, data, sizeof(data));
        cmd.setPointerParam(reg);
        return run(edition, cmd);
    }

    std::vector<Received> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return g_received.size() >= count; });
        return std::vector<Received>(g_received.begin(), g_received.end());
    }

    std::vector<Received> receivedNow()
    {
        EXPECT_TRUE(sim().waitEventsDelivered());
        std::lock_guard<std::mutex> lock(g_mutex);
        return std::vector<Received>(g_received.begin(), g_received.end());
    }

    static std::uint32_t code(const Received& r)
    {
        return static_cast<std::uint32_t>(loadLE(r.notice.data() + 20, 4));
    }
};

TEST_F(EventDeliveryTest, DriveStateChangeArrivesOnTheSimulatorsThreadAndIsInTheLog)
{
    initialise(kMain);
    std::uint32_t first = newest(kMain, kBkId) + 1;
    ASSERT_EQ(registerFor(kMain, kBkId, first), 0);

    // Drive 20: unconfigured good -> unconfigured bad (mbox dev, seq, state).
    RawCommand cmd = RawCommand::dcmd(kBkId, 0x02030100, 0, nullptr, 0, {20, 0, 1, 0, 1, 0});
    ASSERT_EQ(run(kMain, cmd), 0);

    auto got = waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    const std::uint8_t* n = got[0].notice.data();
    EXPECT_NE(got[0].thread, std::this_thread::get_id());
    EXPECT_EQ(loadLE(n + 4, 4), kBkId);
    EXPECT_EQ(loadLE(n + 12, 4), first); // sequence
    EXPECT_EQ(loadLE(n + 20, 4), 114u);
    EXPECT_EQ(n[28], 15); // PD state argument
    EXPECT_EQ(loadLE(n + 44, 2), 20u);
    EXPECT_EQ(n[46], 253);            // enclosure index: the low byte of its enclosure's device id
    EXPECT_EQ(n[47], 0);              // slot
    EXPECT_EQ(loadLE(n + 48, 4), 0u); // previous state
    EXPECT_EQ(loadLE(n + 52, 4), 1u); // new state

    // The same detail, with the same sequence number, is in the event log.
    std::vector<std::uint8_t> list(8 + 4 * 256);
    RawCommand read = RawCommand::dcmd(
        kBkId, 0x01040300, 2, list.data(), static_cast<std::uint32_t>(list.size()),
        {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first >> 8), 0, 0, 0xFF, 0xFF, 0, 0xFF});
    ASSERT_EQ(run(kMain, read), 0);
    ASSERT_EQ(loadLE(list.data(), 4), 1u);
    EXPECT_EQ(std::memcmp(list.data() + 8, n + 12, 256), 0);
    EXPECT_EQ(newest(kMain, kBkId), first);
}

TEST_F(EventDeliveryTest, ACallbackMayRunCommandsWhileTheCommandThatRaisedItIsStillRunning)
{
    // The repository's callback takes the lock held around every command; here
    // it sends a command itself, which must not deadlock with the entry point.
    initialise(kMain);
    ASSERT_EQ(registerFor(kMain, kBkId, newest(kMain, kBkId) + 1), 0);
    int nestedStatus = -1;
    g_onEvent = [&] {
        std::vector<std::uint8_t> info(2384);
        RawCommand cmd = RawCommand::dcmd(kBkId, 0x01010000, 2, info.data(), 2384);
        nestedStatus = run(kMain, cmd);
    };
    RawCommand disable = RawCommand::dcmd(kBkId, 0x01030300, 0, nullptr, 0);
    ASSERT_EQ(run(kMain, disable), 0);
    auto got = waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(code(got[0]), 7u);
    EXPECT_EQ(nestedStatus, 0);
}

TEST_F(EventDeliveryTest, RegistrationFiltersBySequenceAndClassAndIsPerController)
{
    initialise(kMain);
    initialise(kGX2);
    std::uint32_t first = newest(kMain, kBkId) + 3;
    ASSERT_EQ(registerFor(kMain, kBkId, first, 0), 0); // class 0 and above: no progress events
    control("event 0 500");
    control("event 0 501");
    control("event 0 502");
    control("event 0 503 class=-1");
    control("event 3 504"); // the GX2 controller: nobody registered
    auto got = receivedNow();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(code(got[0]), 502u);

    // A registration naming a controller of another edition is refused.
    EXPECT_EQ(registerFor(kMain, kGx2Id, 1), 12);
    EXPECT_EQ(registerFor(kGX2, kGx2Id, 1), 0);
    control("event 3 505");
    got = receivedNow();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(code(got[1]), 505u);
    EXPECT_EQ(loadLE(got[1].notice.data() + 4, 4), kGx2Id);
}

TEST_F(EventDeliveryTest, UninitialiseStopsDeliveryAndInitialiseStartsAgain)
{
    initialise(kMain);
    ASSERT_EQ(registerFor(kMain, kBkId, 1), 0);
    control("event 0 600");
    EXPECT_EQ(receivedNow().size(), 1u);

    RawCommand unInit = RawCommand::legacy(0, 9, 0, nullptr, 0);
    ASSERT_EQ(run(kMain, unInit), 0);
    control("event 0 601");
    EXPECT_EQ(receivedNow().size(), 1u);

    initialise(kMain);
    ASSERT_EQ(registerFor(kMain, kBkId, 1), 0);
    control("event 0 602");
    auto got = receivedNow();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(code(got[1]), 602u);
}

TEST_F(EventDeliveryTest, ConsistencyCheckAdvancesOnTheTickerWithProgressEvents)
{
    initialise(kMain);
    ASSERT_EQ(registerFor(kMain, kBkId, newest(kMain, kBkId) + 1), 0);
    // Legacy 3/6: sequence in parameter bytes 0-1, target id in byte 2.
    RawCommand start = RawCommand::legacy(3, 6, kBkId, nullptr, 0, {{0, 1}, {1, 0}, {2, 1}});
    ASSERT_EQ(run(kMain, start), 0);
    EXPECT_EQ(run(kMain, start), 15); // already running

    sim().tick(2);
    std::vector<std::uint8_t> progress(36);
    RawCommand read = RawCommand::dcmd(kBkId, 0x03080000, 2, progress.data(), 36, {1, 0});
    ASSERT_EQ(run(kMain, read), 0);
    EXPECT_EQ(loadLE(progress.data(), 4), 1u); // CC active
    EXPECT_EQ(loadLE(progress.data() + 4, 2), 2u * 16384u);
    EXPECT_EQ(loadLE(progress.data() + 6, 2), 2u);

    sim().tick(2);
    ASSERT_EQ(run(kMain, read), 0);
    EXPECT_EQ(loadLE(progress.data(), 4), 0u);

    auto got = receivedNow();
    std::vector<std::uint32_t> codes;
    for (const auto& r : got) {
        codes.push_back(code(r));
    }
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{66, 65, 65, 65, 58}));
    const std::uint8_t* secondProgress = got[2].notice.data();
    EXPECT_EQ(loadLE(secondProgress + 44, 2), 1u);
    EXPECT_EQ(loadLE(secondProgress + 48, 2), 2u * 16384u);
    EXPECT_EQ(loadLE(secondProgress + 50, 2), 2u);
}

TEST_F(EventDeliveryTest, FailedMirrorMemberDegradesTheVirtualDriveAndRebuildRestoresIt)
{
    initialise(kMain);
    ASSERT_EQ(registerFor(kMain, kBkId, newest(kMain, kBkId) + 1), 0);
    control("pd 0 8 fail");
    std::vector<std::uint8_t> info(384);
    RawCommand ld = RawCommand::dcmd(kBkId, 0x03020000, 2, info.data(), 384, {0});
    ASSERT_EQ(run(kMain, ld), 0);
    EXPECT_EQ(info[0x26], 2); // degraded

    RawCommand rebuild = RawCommand::dcmd(kBkId, 0x02040100, 0, nullptr, 0, {8, 0, 1, 0});
    ASSERT_EQ(run(kMain, rebuild), 0);
    sim().tick(4);
    ASSERT_EQ(run(kMain, ld), 0);
    EXPECT_EQ(info[0x26], 3); // optimal again

    std::vector<std::uint32_t> codes;
    for (const auto& r : receivedNow()) {
        codes.push_back(code(r));
    }
    // failed (114), VD degraded (81), rebuild state (114), start, 3 x progress, done,
    // online (114), VD optimal (81)
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{114, 81, 114, 106, 103, 103, 103, 99, 114, 81}));
}

TEST_F(EventDeliveryTest, InjectedEventsReachTheRegisteredClientWithEveryFieldAsGiven)
{
    // Notice: controller id at 4, then the detail from 12: code at +8, locale
    // at +12, class at +15, argument kind at +16, arguments at +32, text at +128.
    initialise(kMain);
    ASSERT_EQ(registerFor(kMain, kBkId, newest(kMain, kBkId) + 1), 0);
    const struct {
        const char* line;
        std::uint32_t ctrlId;
        std::uint32_t code;
        std::uint16_t locale;
        std::int8_t eventClass;
        std::uint8_t kind;
        std::vector<std::uint8_t> args;
        const char* text;
    } cases[] = {
        {"event 0 901 class=2 locale=4 kind=10 id=253 desc=Enclosure gone",
         kBkId,
         901,
         4,
         2,
         10,
         {253, 0},
         "Enclosure gone"},
        {"event 0 902 class=-1 locale=0x20 arg=0102030405",
         kBkId,
         902,
         0x20,
         -1,
         0,
         {1, 2, 3, 4, 5},
         "Injected event 902"},
        // By controller id: one the hardware has, and ones it lacks.
        {"event @0 903 kind=15 id=9 prev=3 new=24",
         kBkId,
         903,
         0x20,
         0,
         15,
         {9, 0, 0, 0, 3, 0, 0, 0, 24, 0, 0, 0},
         "Injected event 903"},
        {"event @0x77 904 class=1 locale=2 arg=ff", 0x77, 904, 2, 1, 0, {0xFF}, "Injected event 904"},
        {"event @0x123456 65535 edition=main", 0x123456, 65535, 0x20, 0, 0, {}, "Injected event 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_received.clear();
        }
        control(c.line);
        auto got = receivedNow();
        ASSERT_EQ(got.size(), 1u);
        const std::uint8_t* n = got[0].notice.data();
        EXPECT_EQ(loadLE(n + 4, 4), c.ctrlId);
        EXPECT_EQ(loadLE(n + 20, 4), c.code);
        EXPECT_EQ(loadLE(n + 24, 2), c.locale);
        EXPECT_EQ(static_cast<std::int8_t>(n[27]), c.eventClass);
        EXPECT_EQ(n[28], c.kind);
        EXPECT_EQ(std::vector<std::uint8_t>(n + 44, n + 44 + c.args.size()), c.args);
        EXPECT_EQ(n[44 + c.args.size()], 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(n + 140)), c.text);
    }
}

TEST_F(EventDeliveryTest, DriveEventsCarryTheDrivesPlaceAndInjectedEventsTheirStamp)
{
    initialise(kMain);
    ASSERT_EQ(registerFor(kMain, kBkId, newest(kMain, kBkId) + 1), 0);
    const struct {
        const char* line;
        std::vector<std::uint8_t> args; // U+0 onwards
        std::uint32_t stamp;            // 0: the controller clock
    } cases[] = {
        // Drive 21 sits in slot 1 of enclosure 253.
        {"pd 0 21 state 1", {21, 0, 253, 1}, 0},
        // Injected events carry their arguments as given; one naming a drive
        // of the model carries its place too.
        {"event 0 910 kind=15 id=21", {21, 0, 0, 0}, 0},
        {"event 0 915 locale=2 kind=10 drive=20", {20, 0, 253, 0}, 0},
        {"event 0 911 stamp=boot:5", {}, 0xFF000005},
        {"event 0 912 stamp=boot:16777215", {}, 0xFFFFFFFF},
        {"event 0 913 stamp=542020065", {}, 542020065},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_received.clear();
        }
        control("clock 0 pin 2024-02-29T12:00:00");
        control(c.line);
        auto got = receivedNow();
        ASSERT_EQ(got.size(), 1u);
        const std::uint8_t* n = got[0].notice.data();
        EXPECT_EQ(std::vector<std::uint8_t>(n + 44, n + 44 + c.args.size()), c.args);
        // 2024-02-29T12:00:00 on the controller clock: 762523200 seconds since 2000.
        EXPECT_EQ(loadLE(n + 16, 4), c.stamp != 0 ? c.stamp : 762523200u);
    }
    for (const char* line : {"event 0 914 stamp=boot:16777216", "event 0 914 stamp=x",
                             "event 0 914 stamp=0x100000000", "event 0 916 kind=10 drive=99"}) {
        EXPECT_FALSE(refused(line).empty()) << line;
    }
}

TEST_F(EventDeliveryTest, AnUnknownControllerIdGoesToItsEditionsClientAndIntoNoLog)
{
    initialise(kMain);
    initialise(kZQ);
    ASSERT_EQ(registerFor(kZQ, kZqId, newest(kZQ, kZqId) + 1), 0);
    std::uint32_t bkNewest = newest(kMain, kBkId);
    std::uint32_t zqNewest = newest(kZQ, kZqId);
    EXPECT_EQ(control("event @0x05000042 905"), "0");
    control("event @0x77 906");                   // the main edition: nobody registered
    control("event @0x05000043 907 edition=GX2"); // nor for the GX2 edition
    auto got = receivedNow();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(loadLE(got[0].notice.data() + 4, 4), 0x05000042u);
    EXPECT_EQ(code(got[0]), 905u);
    EXPECT_EQ(newest(kMain, kBkId), bkNewest);
    EXPECT_EQ(newest(kZQ, kZqId), zqNewest);
    for (const char* line :
         {"event @x 1", "event @0x77 1 edition=ZZ", "event 0 1 arg=0g", "event 0 1 arg=01 id=3"}) {
        std::string answer;
        EXPECT_FALSE(drovexsim::SimulatorControl(sim()).run(line, answer)) << line;
    }
}

// Late events: while held, a change's events stay queued (and "sync" times
// out on them); delivered, they all arrive in order.
TEST_F(EventDeliveryTest, HeldEventsWaitUntilDeliveredAndThenArriveInOrder)
{
    initialise(kMain);
    ASSERT_EQ(registerFor(kMain, kBkId, newest(kMain, kBkId) + 1), 0);
    EXPECT_EQ(control("events hold"), "ok");
    control("event 0 901");
    control("event 0 902");
    refused("sync 50");
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        EXPECT_TRUE(g_received.empty());
    }
    EXPECT_EQ(control("events deliver"), "ok");
    auto got = receivedNow();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(code(got[0]), 901u);
    EXPECT_EQ(code(got[1]), 902u);
    for (const char* line : {"events", "events pause", "events hold now"}) {
        refused(line);
    }
}

} // namespace
} // namespace simtest
