// Polls that may park, beside polls that wait on their thread: the same
// steps, the same answers byte for byte, and the parked one returns at once,
// holding no thread while it waits, and keeps its session's poll place until
// it is answered. The parked requests of the web front keep it.
#include "EventFixture.h"

#include "launcher/ParkedRequests.h"
#include "plugins/event/EventHandlerPlugin.h"
#include "json/Writer.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

using HTTP = http::HTTPCommand;
using launcher::ParkedRequests;

namespace {

const std::chrono::seconds ANSWER_BOUND(30);

// The parked requests, installed while the object lives.
struct Parking {
    Parking() { http::RequestParking::install(&parked); }
    ~Parking() { http::RequestParking::install(nullptr); }
    ParkedRequests parked{[](std::unique_ptr<ParkedRequests::Request>) {}};
};

// A parked command's answer is in its command: answer() tells it is there.
class Answered : public ParkedRequests::Request {
public:
    explicit Answered(std::promise<void> done) : m_done(std::move(done)) {}
    void answer() override { m_done.set_value(); }

private:
    std::promise<void> m_done;
};

// A poll run as the web front runs one: allowed to park; when its handler
// parked it, `answered` is ready once the parked requests have answered it.
struct ParkedOutcome {
    eventtest::Outcome outcome;
    bool parked = false;
    std::future<void> answered;
};

ParkedOutcome parkingPoll(Parking& parking, const http::SessionID& session, const std::string& index)
{
    ParkedOutcome result;
    result.outcome = eventtest::child("GET", "/servers/0/eventMonitoring/" + index, json::Object(), &session,
                                      [](HTTP& command) { command.allowParking(); });
    HTTP& command = *result.outcome.command;
    result.parked = command.isParked();
    std::promise<void> done;
    result.answered = done.get_future();
    if (result.parked) {
        parking.parked.park(std::make_unique<Answered>(std::move(done)), command.takeParking());
    } else {
        done.set_value();
    }
    return result;
}

std::string textOf(const eventtest::Outcome& outcome)
{
    std::string text;
    json::Writer::Write(outcome.body(), text);
    return std::to_string(outcome.status()) + " " + outcome.location() + " " + text;
}

} // namespace

class ParkedPoll : public EventFixture {};

TEST_F(ParkedPoll, AnswersAsAPollOnItsThreadDoesWhetherAnEventComesOrNot)
{
    Parking parking;
    const struct {
        const char* name;
        int pending;            // events queued before the polls, from the index on
        std::vector<int> burst; // events queued while they wait
    } cases[] = {
        {"nothing comes", 0, {}},
        {"a burst comes", 0, {8, 15, 21}},
        {"events are pending", 2, {}},
    };
    int sessionName = 0x10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const http::SessionID waiting = session(std::to_string(sessionName++));
        const http::SessionID parked = session(std::to_string(sessionName++));
        const std::uint32_t index = queueEvents(0);
        queueEvents(c.pending);
        std::future<eventtest::Outcome> onThread = std::async(
            std::launch::async, [waiting, index] { return eventtest::poll(waiting, std::to_string(index)); });
        ParkedOutcome got = parkingPoll(parking, parked, std::to_string(index));
        // Pending events just queued are younger than the grouping gap: the
        // poll parks for its sleep as the others park for an event.
        ASSERT_TRUE(got.parked);
        // Parked, it keeps its place among the session's polls.
        EXPECT_EQ(1u, plugins::EventHandlerPlugin::pollAdmission().waiting(parked));
        for (int type : c.burst) {
            eventtest::putEvent(eventtest::eventDocument(type));
        }
        ASSERT_EQ(std::future_status::ready, got.answered.wait_for(ANSWER_BOUND));
        ASSERT_EQ(std::future_status::ready, onThread.wait_for(ANSWER_BOUND));
        const eventtest::Outcome blocking = onThread.get();
        EXPECT_EQ(textOf(blocking), textOf(got.outcome));
        EXPECT_EQ(c.burst.empty() ? std::vector<int>(c.pending, 1) : c.burst, got.outcome.typeIds());
        EXPECT_EQ(0u, plugins::EventHandlerPlugin::pollAdmission().waiting(parked));
        EXPECT_TRUE(parking.parked.waitUntilEmpty(ANSWER_BOUND));
    }
}

TEST_F(ParkedPoll, ABatchOfPollsIsAnsweredByOneEvent)
{
    Parking parking;
    const std::uint32_t index = queueEvents(0);
    std::vector<ParkedOutcome> polls;
    for (const char* name : {"21", "22", "23", "24", "25", "26"}) {
        const http::SessionID id = session(name);
        for (int i = 0; i < 4; ++i) {
            polls.push_back(parkingPoll(parking, id, std::to_string(index)));
            ASSERT_TRUE(polls.back().parked);
        }
    }
    EXPECT_EQ(polls.size(), parking.parked.count());
    eventtest::putEvent(eventtest::eventDocument(8));
    for (ParkedOutcome& poll : polls) {
        ASSERT_EQ(std::future_status::ready, poll.answered.wait_for(ANSWER_BOUND));
        EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, poll.outcome.status());
        EXPECT_EQ(std::vector<int>{8}, poll.outcome.typeIds());
        EXPECT_EQ(textOf(polls.front().outcome), textOf(poll.outcome));
    }
}

// A session that ends (its logout or expiry unregisters it) takes its parked
// polls with it: they are answered at once, as polls that no event came for,
// while another session's polls, parked first and so due first, wait on to
// their own time and are not answered as lost by that wake.
TEST_F(ParkedPoll, TheEndOfItsSessionAnswersAParkedPollAtOnce)
{
    Parking parking;
    const std::uint32_t index = queueEvents(0);
    const http::SessionID staying = session("31");
    ParkedOutcome other = parkingPoll(parking, staying, std::to_string(index));
    ASSERT_TRUE(other.parked);
    const http::SessionID leaving = session("32");
    std::vector<ParkedOutcome> polls;
    for (int i = 0; i < 2; ++i) {
        polls.push_back(parkingPoll(parking, leaving, std::to_string(index)));
        ASSERT_TRUE(polls.back().parked);
    }
    ASSERT_EQ(HTTP::HTTP_SUCCESS_OK, eventtest::unregisterSession(leaving));
    for (ParkedOutcome& poll : polls) {
        ASSERT_EQ(std::future_status::ready, poll.answered.wait_for(ANSWER_BOUND));
        EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, poll.outcome.status());
        EXPECT_TRUE(poll.outcome.typeIds().empty());
        EXPECT_NE(std::string::npos,
                  poll.outcome.location().find("/eventMonitoring/" + std::to_string(index)))
            << poll.outcome.location();
    }
    EXPECT_EQ(std::future_status::timeout, other.answered.wait_for(std::chrono::seconds(0)));
    EXPECT_EQ(0u, plugins::EventHandlerPlugin::pollAdmission().waiting(leaving));
    ASSERT_EQ(std::future_status::ready, other.answered.wait_for(ANSWER_BOUND));
    EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, other.outcome.status());
    EXPECT_EQ(textOf(polls.front().outcome), textOf(other.outcome));
}
