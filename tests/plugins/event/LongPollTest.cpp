// The long poll through in-process requests, with a grouping gap of 1 s and a
// longest wait of 3 s. Threads only order the steps; nothing is timed.
#include "EventFixture.h"

#include "json/Elements.h"
#include "json/Writer.h"

#include <chrono>
#include <future>
#include <thread>

using HTTP = http::HTTPCommand;

namespace {

std::string pollUri(const std::string& server, std::uint32_t index)
{
    return std::string(eventtest::URI_PREFIX) + "/servers/" + server + "/eventMonitoring/" +
           std::to_string(index);
}

// Starts a poll on its own thread, gives it time to start waiting, then
// queues the given events.
std::future<eventtest::Outcome> pollWhileQueueing(const http::SessionID& session, const std::string& index,
                                                  const std::vector<json::Object>& events,
                                                  const std::string& server = "0")
{
    std::future<eventtest::Outcome> answer = std::async(
        std::launch::async, [session, index, server] { return eventtest::poll(session, index, server); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const json::Object& event : events) {
        eventtest::putEvent(event);
    }
    return answer;
}

} // namespace

class LongPoll : public EventFixture {};

TEST_F(LongPoll, WithoutNewEventsTheAnswerIsEmptyAndKeepsThePollsIndex)
{
    const http::SessionID a = session("a");
    const std::uint32_t last = queueEvents(2);
    const eventtest::Outcome answer = eventtest::poll(a, std::to_string(last));
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, answer.status());
    EXPECT_EQ(0u, answer.count());
    EXPECT_EQ(0u, static_cast<const json::Array&>(answer.body()["values"]).Size());
    // Not event 0: the client's next poll does not move its mark back.
    EXPECT_EQ(pollUri("0", last), answer.location());
}

TEST_F(LongPoll, ABurstIsAnsweredOnceItHasSettled)
{
    const http::SessionID a = session("a");
    const std::uint32_t before = queueEvents(0);
    auto answer = pollWhileQueueing(
        a, std::to_string(before),
        {eventtest::eventDocument(8), eventtest::eventDocument(15), eventtest::eventDocument(21)});
    const eventtest::Outcome got = answer.get();
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, got.status());
    EXPECT_EQ((std::vector<int>{8, 15, 21}), got.typeIds());
    EXPECT_EQ(pollUri("0", before + 3), got.location());
    // The next poll from there has nothing new.
    const eventtest::Outcome next = eventtest::poll(a, std::to_string(before + 3));
    EXPECT_EQ(0u, next.count());
    EXPECT_EQ(pollUri("0", before + 3), next.location());
}

TEST_F(LongPoll, PendingEventsAreAnsweredAtOnceFromTheIndex)
{
    const http::SessionID a = session("a");
    const std::uint32_t last = queueEvents(3);
    const eventtest::Outcome got = eventtest::poll(a, std::to_string(last - 2));
    EXPECT_EQ(2u, got.count());
    EXPECT_EQ(pollUri("0", last), got.location());
}

// The session's document names the poll the last answer named, so that a
// client that polls from it does not get the same events again; the events
// stay queued until that poll acknowledges them.
TEST_F(LongPoll, TheSessionsNextPollIsTheOneItsLastAnswerNamed)
{
    const http::SessionID a = session("a");
    const std::uint32_t last = queueEvents(3);
    auto nextPoll = [&a] {
        json::Object ask;
        ask["sessionid"] = json::String(a.to_string());
        ask["systemId"] = json::String("0");
        const eventtest::Outcome uri = eventtest::child("GET", "/nextEventSubscriptionUri_", ask);
        EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, uri.status());
        return static_cast<const json::String&>(uri.body()["lastProcessedEvent"]).Value();
    };
    const eventtest::Outcome got = eventtest::poll(a, std::to_string(last - 2));
    EXPECT_EQ(2u, got.count());
    EXPECT_EQ(pollUri("0", last), got.location());
    EXPECT_EQ(pollUri("0", last), nextPoll());
    std::uint32_t mark = 0;
    ASSERT_TRUE(plugins::EventHandlerPlugin::processedMark(a, mark));
    EXPECT_EQ(last - 2, mark);
}

TEST_F(LongPoll, AnIndexAboveTheNewestNumberStillReceivesTheNextEvent)
{
    const http::SessionID a = session("a");
    const std::uint32_t last = queueEvents(1);
    auto answer = pollWhileQueueing(a, std::to_string(last + 30), {eventtest::eventDocument(21)});
    const eventtest::Outcome got = answer.get();
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, got.status());
    EXPECT_EQ(std::vector<int>{21}, got.typeIds());
    EXPECT_EQ(pollUri("0", last + 1), got.location());
}

TEST_F(LongPoll, ANegativeIndexWaitsAndThenReceivesEverythingQueued)
{
    const http::SessionID a = session("a");
    queueEvents(2);
    auto answer = pollWhileQueueing(a, "-1", {eventtest::eventDocument(8)});
    const eventtest::Outcome got = answer.get();
    // The mark 4294967295 let the poll's clean-up empty the queue before the
    // wait, so the answer holds the new event alone.
    EXPECT_EQ(std::vector<int>{8}, got.typeIds());
}

TEST_F(LongPoll, TheServerFilterIgnoresCaseAndTheLocationNamesTheRangesEnd)
{
    const http::SessionID a = session("a");
    const std::uint32_t before = queueEvents(0);
    auto answer = pollWhileQueueing(
        a, std::to_string(before),
        {eventtest::eventDocument(8, "AA:BB"), eventtest::eventDocument(15, "other")}, "aa:bb");
    const eventtest::Outcome got = answer.get();
    EXPECT_EQ(std::vector<int>{8}, got.typeIds());
    EXPECT_EQ(1u, got.count());
    EXPECT_EQ(pollUri("aa:bb", before + 2), got.location());
}

TEST_F(LongPoll, ALargeBatchEndsWithTheGroupEvent)
{
    const http::SessionID a = session("a");
    const std::uint32_t before = queueEvents(0);
    std::vector<json::Object> burst;
    for (unsigned int i = 0; i < eventtest::LARGE_BATCH; ++i) {
        burst.push_back(eventtest::eventDocument(8));
    }
    const eventtest::Outcome got = pollWhileQueueing(a, std::to_string(before), burst).get();
    EXPECT_EQ(eventtest::LARGE_BATCH + 1, got.count());
    EXPECT_EQ(20001, got.typeIds().back());
}

TEST_F(LongPoll, TwoSessionsReceiveTheSameEventsOnceEach)
{
    const http::SessionID a = session("a");
    const http::SessionID b = session("b");
    const std::uint32_t before = queueEvents(0);
    std::future<eventtest::Outcome> first =
        std::async(std::launch::async, [a, before] { return eventtest::poll(a, std::to_string(before)); });
    auto second = pollWhileQueueing(b, std::to_string(before),
                                    {eventtest::eventDocument(8), eventtest::eventDocument(15)});
    const eventtest::Outcome gotA = first.get();
    const eventtest::Outcome gotB = second.get();
    EXPECT_EQ((std::vector<int>{8, 15}), gotA.typeIds());
    EXPECT_EQ((std::vector<int>{8, 15}), gotB.typeIds());
    // Each follows its "Location" and receives nothing again.
    EXPECT_EQ(0u, eventtest::poll(a, std::to_string(before + 2)).count());
    EXPECT_EQ(0u, eventtest::poll(b, std::to_string(before + 2)).count());
}

TEST_F(LongPoll, PollsWokenByOneBurstEachBuildTheSameAnswer)
{
    // Each answer is built from the records its poll took under the queue
    // lock, after releasing it: side by side, byte for byte the same.
    const std::uint32_t before = queueEvents(0);
    std::vector<std::future<eventtest::Outcome>> answers;
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
        const http::SessionID id = session(name);
        answers.push_back(std::async(std::launch::async,
                                     [id, before] { return eventtest::poll(id, std::to_string(before)); }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int type : {8, 15, 21}) {
        eventtest::putEvent(eventtest::eventDocument(type));
    }
    std::string first;
    for (std::future<eventtest::Outcome>& answer : answers) {
        const eventtest::Outcome got = answer.get();
        EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, got.status());
        EXPECT_EQ((std::vector<int>{8, 15, 21}), got.typeIds());
        EXPECT_EQ(pollUri("0", before + 3), got.location());
        std::string text;
        json::Writer::Write(got.body(), text);
        if (first.empty()) {
            first = text;
        }
        EXPECT_EQ(first, text);
    }
}

TEST_F(LongPoll, APollNeedsASessionCookieAndAServer)
{
    EXPECT_EQ(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
              eventtest::child("GET", "/servers/0/eventMonitoring/0").status());
    const http::SessionID a = session("a");
    const eventtest::Outcome noServer = eventtest::poll(a, "0", "");
    EXPECT_EQ(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, noServer.status());
}

// A poll whose answer is due (a batch's, due with its batch) waits no longer:
// due already, it answers as if no event had come, though one comes while a
// poll would still wait and young ones would be grouped.
TEST_F(LongPoll, APollWaitsNoLongerThanItsAnswerIsDue)
{
    const http::SessionID a = session("a");
    const std::uint32_t before = queueEvents(0);
    std::future<eventtest::Outcome> answer = std::async(std::launch::async, [a, before] {
        return eventtest::child("GET", "/servers/0/eventMonitoring/" + std::to_string(before), json::Object(),
                                &a, [](HTTP& command) { command.setAnswerDue(HTTP::Clock::now()); });
    });
    eventtest::putEvent(eventtest::eventDocument(8));
    ASSERT_EQ(std::future_status::ready, answer.wait_for(std::chrono::seconds(30)));
    const eventtest::Outcome got = answer.get();
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, got.status());
    EXPECT_TRUE(got.typeIds().empty());
    EXPECT_EQ(pollUri("0", before), got.location());
}
