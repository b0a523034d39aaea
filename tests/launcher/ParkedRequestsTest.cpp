// The parked requests: what resumes a request (its channel's wake-up, its
// deadline, the stop, a wake-up it missed between its decision and its
// park) and what becomes of it (answered, parked again, run again). Each
// request records its resumes; nothing is timed but the deadlines, which
// are short or far.
#include "launcher/ParkedRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using launcher::ParkedRequests;
using Parking = http::RequestParking;
using Clock = Parking::Clock;

namespace {

const std::chrono::seconds BOUND(30);
const Clock::duration FAR = std::chrono::hours(1);

// What happened to the requests of a test.
struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;

    void add(const std::string& event)
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            events.push_back(event);
        }
        changed.notify_all();
    }
    // Waits until `count` events are recorded; the events.
    std::vector<std::string> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, BOUND, [&] { return events.size() >= count; });
        return events;
    }
};

class Recorded : public ParkedRequests::Request {
public:
    Recorded(Record& record, std::string name) : m_record(record), m_name(std::move(name)) {}
    ~Recorded() override { m_record.add(m_name + " gone"); }
    void answer() override { m_record.add(m_name + " answered"); }

private:
    Record& m_record;
    std::string m_name;
};

const char* wakeName(Parking::Wake why)
{
    switch (why) {
    case Parking::Wake::Signal:
        return "signal";
    case Parking::Wake::Deadline:
        return "deadline";
    case Parking::Wake::Stop:
        return "stop";
    }
    return "?";
}

// Parks a request that records each resume and answers it, or parks again
// for the first `again` resumes.
void parkRecorded(ParkedRequests& parked, Record& record, const std::string& name, const std::string& channel,
                  Clock::time_point deadline, int again = 0)
{
    Parking::Parked parking;
    parking.channel = channel;
    parking.wakes = parked.wakes(channel);
    parking.deadline = deadline;
    auto left = std::make_shared<int>(again);
    parking.resume = [&record, &parked, name, channel, left](Parking::Wake why) {
        // Decided (the wake-ups seen) before it is recorded: a wake-up the
        // test sends once it sees the record resumes it again.
        const Parking::Resumed resumed =
            (*left)-- > 0 ? Parking::Resumed::parkAgain(channel, parked.wakes(channel), Clock::now() + FAR)
                          : Parking::Resumed::answered();
        record.add(name + " " + wakeName(why));
        return resumed;
    };
    parked.park(std::make_unique<Recorded>(record, name), std::move(parking));
}

// Waits (BOUND at most) until `count` requests are parked or being resumed.
bool waitForCount(ParkedRequests& parked, std::size_t count)
{
    const auto deadline = Clock::now() + BOUND;
    while (parked.count() != count && Clock::now() < deadline) {
        std::this_thread::yield();
    }
    return parked.count() == count;
}

ParkedRequests::RunAgain ignoreRunAgain()
{
    return [](std::unique_ptr<ParkedRequests::Request>) {};
}

} // namespace

TEST(ParkedRequests, AWakeUpResumesTheRequestsOfItsChannelOnly)
{
    Record record;
    ParkedRequests parked(ignoreRunAgain());
    parkRecorded(parked, record, "a", "one", Clock::now() + FAR);
    parkRecorded(parked, record, "b", "two", Clock::now() + FAR);
    parked.wake("one");
    EXPECT_EQ((std::vector<std::string>{"a signal", "a answered", "a gone"}), record.waitFor(3));
    EXPECT_TRUE(waitForCount(parked, 1));
    parked.wake("two");
    EXPECT_EQ(
        (std::vector<std::string>{"a signal", "a answered", "a gone", "b signal", "b answered", "b gone"}),
        record.waitFor(6));
    EXPECT_TRUE(parked.waitUntilEmpty(BOUND));
}

TEST(ParkedRequests, ADeadlineResumesWithoutAWakeUp)
{
    Record record;
    ParkedRequests parked(ignoreRunAgain());
    parkRecorded(parked, record, "a", "one", Clock::now() + std::chrono::milliseconds(50));
    EXPECT_EQ((std::vector<std::string>{"a deadline", "a answered", "a gone"}), record.waitFor(3));
}

TEST(ParkedRequests, AWakeUpBetweenTheDecisionAndTheParkResumesAtOnce)
{
    Record record;
    ParkedRequests parked(ignoreRunAgain());
    Parking::Parked parking;
    parking.channel = "one";
    parking.wakes = parked.wakes("one");
    parking.deadline = Clock::now() + FAR;
    parking.resume = [&record](Parking::Wake why) {
        record.add(std::string("a ") + wakeName(why));
        return Parking::Resumed::answered();
    };
    // The handler decided to wait; the wake-up comes before it parks.
    parked.wake("one");
    parked.park(std::make_unique<Recorded>(record, "a"), std::move(parking));
    EXPECT_EQ((std::vector<std::string>{"a signal", "a answered", "a gone"}), record.waitFor(3));
}

TEST(ParkedRequests, ARequestParkedAgainWaitsForTheNextWakeUp)
{
    Record record;
    ParkedRequests parked(ignoreRunAgain());
    parkRecorded(parked, record, "a", "one", Clock::now() + FAR, 1);
    parked.wake("one");
    EXPECT_EQ((std::vector<std::string>{"a signal"}), record.waitFor(1));
    EXPECT_TRUE(waitForCount(parked, 1));
    parked.wake("one");
    EXPECT_EQ((std::vector<std::string>{"a signal", "a signal", "a answered", "a gone"}), record.waitFor(4));
}

TEST(ParkedRequests, ARequestToRunAgainGoesToTheCallerUnanswered)
{
    Record record;
    std::unique_ptr<ParkedRequests::Request> ranAgain;
    std::mutex mutex;
    ParkedRequests parked([&](std::unique_ptr<ParkedRequests::Request> request) {
        std::lock_guard<std::mutex> guard(mutex);
        ranAgain = std::move(request);
        record.add("run again");
    });
    Parking::Parked parking;
    parking.channel = "one";
    parking.deadline = Clock::now();
    parking.resume = [](Parking::Wake) { return Parking::Resumed::runAgain(); };
    parked.park(std::make_unique<Recorded>(record, "a"), std::move(parking));
    EXPECT_EQ((std::vector<std::string>{"run again"}), record.waitFor(1));
    EXPECT_TRUE(parked.waitUntilEmpty(BOUND));
    std::lock_guard<std::mutex> guard(mutex);
    ASSERT_NE(nullptr, ranAgain);
    ranAgain.reset();
    EXPECT_EQ((std::vector<std::string>{"run again", "a gone"}), record.waitFor(2));
}

TEST(ParkedRequests, TheStopResumesEveryRequestOnceAndThoseParkedAgainKeepTheirDeadline)
{
    Record record;
    ParkedRequests parked(ignoreRunAgain());
    parkRecorded(parked, record, "a", "one", Clock::now() + FAR);
    parkRecorded(parked, record, "b", "two", Clock::now() + FAR, 1);
    parked.stop();
    const std::vector<std::string> events = record.waitFor(4);
    ASSERT_EQ(4u, events.size());
    EXPECT_EQ(3, std::count_if(events.begin(), events.end(),
                               [](const std::string& e) { return e.compare(0, 1, "a") == 0; }));
    EXPECT_EQ(1, std::count(events.begin(), events.end(), "b stop"));
    // "b" waits again: neither the stop nor anything but its own wake-up
    // or deadline resumes it.
    EXPECT_FALSE(parked.waitUntilEmpty(std::chrono::milliseconds(200)));
    parkRecorded(parked, record, "c", "three", Clock::now() + FAR);
    // One parked after the stop began is resumed as those before it were.
    const std::vector<std::string> later = record.waitFor(7);
    EXPECT_EQ((std::vector<std::string>{"c stop", "c answered", "c gone"}),
              std::vector<std::string>(later.begin() + 4, later.end()));
    parked.wake("two");
    EXPECT_TRUE(parked.waitUntilEmpty(BOUND));
    const std::vector<std::string> all = record.waitFor(10);
    EXPECT_EQ((std::vector<std::string>{"b signal", "b answered", "b gone"}),
              std::vector<std::string>(all.begin() + 7, all.end()));
}
