// The bounds on waiting long polls: the admission's rules on their own, and
// in-process polls of the event resource, on threads of their own or as jobs
// of a thread pool (as the web front runs requests), with a longest wait of
// ten minutes, so that a poll that waits can never pass for one answered at
// once.
#include "EventFixture.h"

#include "launcher/Hubrex.h"
#include "plugins/event/PollAdmission.h"
#include "support/TempHome.h"
#include "utils/ThreadPool.h"
#include "json/Elements.h"

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using HTTP = http::HTTPCommand;
using plugins::PollAdmission;

namespace {

class AdmissionConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", std::string("event_grouping_time_gap = 1\n"
                                                                        "max_event_response_time = 600\n"
                                                                        "max_user_count = 2\n"
                                                                        "uri_prefix = ") +
                                                                eventtest::URI_PREFIX + "\n");
        launcher::Hubrex::get_instance();
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new AdmissionConfiguration);

const std::chrono::seconds GENEROUS(60);

// Session n (0 to 15).
http::SessionID sessionNumber(int n)
{
    return http::SessionID("00000000-0000-0000-0000-00000000000" + std::string(1, "0123456789abcdef"[n]));
}

// Waits (boundedly) until the condition holds.
template <class Condition> bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + GENEROUS;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

TEST(PollAdmission, AdmittedPollsBySessionsAndKind)
{
    struct Case {
        const char* what;
        plugins::PollLimits limits;
        int sessions;
        int pollsEach;
        bool onRequestThreads;
        std::size_t admitted;
    };
    const Case cases[] = {
        {"one session sending many", {4, 36}, 1, 800, true, 4},
        {"every user at its share", {4, 36}, 9, 4, true, 36},
        {"more sessions than the threads' share", {4, 36}, 12, 4, true, 36},
        {"below both bounds", {4, 36}, 3, 2, true, 6},
        {"in-process polls pass the threads' share", {4, 8}, 5, 4, false, 20},
    };
    for (const Case& c : cases) {
        PollAdmission admission;
        std::vector<PollAdmission::Ticket> tickets;
        std::size_t admitted = 0;
        for (int s = 0; s < c.sessions; ++s) {
            const http::SessionID session = sessionNumber(s);
            for (int p = 0; p < c.pollsEach; ++p) {
                PollAdmission::Ticket ticket = admission.admit(session, c.onRequestThreads, c.limits);
                if (ticket) {
                    ++admitted;
                    tickets.push_back(std::move(ticket));
                }
            }
        }
        EXPECT_EQ(c.admitted, admitted) << c.what;
        EXPECT_EQ(c.onRequestThreads ? c.admitted : 0u, admission.waitingOnRequestThreads()) << c.what;
        tickets.clear();
        EXPECT_EQ(0u, admission.waitingOnRequestThreads()) << c.what;
        EXPECT_EQ(0u, admission.waiting(sessionNumber(0))) << c.what;
    }
}

TEST(PollAdmission, APlaceComesBackWhenItsTicketEndsAndOnlyThen)
{
    PollAdmission admission;
    const plugins::PollLimits limits{2, 3};
    const http::SessionID a = sessionNumber(0);
    const http::SessionID b = sessionNumber(1);
    std::vector<PollAdmission::Ticket> held;
    held.push_back(admission.admit(a, true, limits));
    held.push_back(admission.admit(a, true, limits));
    held.push_back(admission.admit(b, true, limits));
    EXPECT_FALSE(admission.admit(a, false, limits)) << "the session's share, in process too";
    EXPECT_FALSE(admission.admit(b, true, limits)) << "the threads' share";
    EXPECT_TRUE(admission.admit(b, false, limits)) << "in process, within the session's share";
    EXPECT_EQ(2u, admission.waiting(a));
    EXPECT_EQ(1u, admission.waiting(b)) << "the refused and the ended ticket hold nothing";
    {
        // Moved, a ticket gives its place back once.
        PollAdmission::Ticket moved(std::move(held.front()));
        held.erase(held.begin());
        EXPECT_EQ(2u, admission.waiting(a));
    }
    EXPECT_EQ(1u, admission.waiting(a));
    EXPECT_EQ(2u, admission.waitingOnRequestThreads());
    EXPECT_TRUE(admission.admit(b, true, limits));
}

// A poll run as a job of a thread pool, as the web front runs requests.
class PollJob : public utils::ThreadPoolJob {
public:
    PollJob(http::SessionID session, std::string index, std::promise<eventtest::Outcome> answer)
        : m_session(std::move(session)), m_index(std::move(index)), m_answer(std::move(answer))
    {
    }
    void execute() override { m_answer.set_value(eventtest::poll(m_session, m_index)); }

private:
    http::SessionID m_session;
    std::string m_index;
    std::promise<eventtest::Outcome> m_answer;
};

class LongPollBounds : public EventFixture {
protected:
    // Queued when the test ends, however it ends: no poll is left waiting
    // its ten minutes. Declared after the polls' futures, it goes first.
    struct WakeAtEnd {
        ~WakeAtEnd() { eventtest::putEvent(eventtest::eventDocument(99)); }
    };

    static std::future<eventtest::Outcome> pollOffRequestThreads(const http::SessionID& session,
                                                                 const std::string& index)
    {
        return std::async(std::launch::async, [session, index] { return eventtest::poll(session, index); });
    }
    static std::future<eventtest::Outcome>
    pollOnRequestThread(utils::ThreadPool& pool, const http::SessionID& session, const std::string& index)
    {
        std::promise<eventtest::Outcome> answer;
        std::future<eventtest::Outcome> future = answer.get_future();
        pool.addJob(new PollJob(session, index, std::move(answer)));
        return future;
    }

    // The answer of a poll that no event reached, given without waiting.
    static void expectAnsweredAtOnceEmpty(std::future<eventtest::Outcome>& poll, const std::string& index)
    {
        ASSERT_EQ(std::future_status::ready, poll.wait_for(GENEROUS)) << "the poll waited";
        const eventtest::Outcome refused = poll.get();
        EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, refused.status());
        EXPECT_EQ(0u, refused.count());
        EXPECT_TRUE(static_cast<const json::Array&>(refused.body()["values"]).Empty());
        EXPECT_EQ(0u,
                  static_cast<const json::UInt64&>(refused.body()["status"][std::size_t{0}]["code"]).Value());
        EXPECT_EQ(std::string(eventtest::URI_PREFIX) + "/servers/0/eventMonitoring/" + index,
                  refused.location());
    }

    // Queues an event of the type; every waiting poll receives it.
    static void expectEveryWaitingPollReceives(std::vector<std::future<eventtest::Outcome>>& waiting,
                                               int type)
    {
        eventtest::putEvent(eventtest::eventDocument(type));
        for (std::future<eventtest::Outcome>& answer : waiting) {
            ASSERT_EQ(std::future_status::ready, answer.wait_for(GENEROUS));
            const eventtest::Outcome got = answer.get();
            EXPECT_EQ(HTTP::HTTP_SUCCESS_OK, got.status());
            EXPECT_EQ(std::vector<int>{type}, got.typeIds());
        }
    }

    PollAdmission& admission = plugins::EventHandlerPlugin::pollAdmission();
    static constexpr std::size_t PER_SESSION = plugins::EventHandlerPlugin::POLLS_PER_SESSION;
};

TEST_F(LongPollBounds, APollBeyondItsSessionsShareIsAnsweredAtOnceWhileTheOthersWait)
{
    const http::SessionID a = session("a");
    const http::SessionID b = session("b");
    const std::uint32_t last = queueEvents(1);
    const std::string index = std::to_string(last);
    std::vector<std::future<eventtest::Outcome>> waiting;
    const WakeAtEnd wake;
    for (std::size_t i = 0; i < PER_SESSION; ++i) {
        waiting.push_back(pollOffRequestThreads(a, index));
    }
    ASSERT_TRUE(eventually([&] { return admission.waiting(a) == PER_SESSION; }));

    // One more of the same session, from index 0: answered without waiting,
    // and its index moves no mark.
    std::future<eventtest::Outcome> beyond = pollOffRequestThreads(a, "0");
    expectAnsweredAtOnceEmpty(beyond, "0");
    std::uint32_t mark = 0;
    ASSERT_TRUE(plugins::EventHandlerPlugin::processedMark(a, mark));
    EXPECT_EQ(last, mark);

    // Another session's poll still waits beside them.
    waiting.push_back(pollOffRequestThreads(b, index));
    ASSERT_TRUE(eventually([&] { return admission.waiting(b) == 1; }));

    // Every waiting poll receives the next event and gives its place back.
    expectEveryWaitingPollReceives(waiting, 21);
    EXPECT_EQ(0u, admission.waiting(a));
    EXPECT_EQ(0u, admission.waiting(b));
}

TEST_F(LongPollBounds, PollsOnRequestThreadsShareFourPerUserWhateverTheirSessions)
{
    // max_user_count 2: eight polls on request threads at most.
    utils::ThreadPool pool(0);
    const http::SessionID a = session("a");
    const http::SessionID b = session("b");
    const http::SessionID c = session("c");
    const std::string index = std::to_string(queueEvents(1));
    std::vector<std::future<eventtest::Outcome>> waiting;
    const WakeAtEnd wake;
    for (const http::SessionID& full : {a, b}) {
        for (std::size_t i = 0; i < PER_SESSION; ++i) {
            waiting.push_back(pollOnRequestThread(pool, full, index));
        }
    }
    ASSERT_TRUE(eventually([&] { return admission.waitingOnRequestThreads() == 2 * PER_SESSION; }));

    // A third session's poll on a request thread: answered at once.
    std::future<eventtest::Outcome> beyond = pollOnRequestThread(pool, c, index);
    expectAnsweredAtOnceEmpty(beyond, index);

    // Off the request threads, as the monitor's own poll, it waits.
    waiting.push_back(pollOffRequestThreads(c, index));
    ASSERT_TRUE(eventually([&] { return admission.waiting(c) == 1; }));
    EXPECT_EQ(2 * PER_SESSION, admission.waitingOnRequestThreads());

    expectEveryWaitingPollReceives(waiting, 21);
    EXPECT_EQ(0u, admission.waitingOnRequestThreads());
}
