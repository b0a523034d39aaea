// What one session can hold through hostile managed servers (GatewayRemotes
// with eight more hostile instances, each a server of its own, that answer
// a blank at a time without end): a read-only session's forwards to all of them
// hold only the session's share of request threads, the rest answered busy
// at once, and the administrator's requests keep being served at once; so
// they are under a read-only flood of plain requests; and SIGTERM ends the
// server promptly while forwards are held. The stop ends the server: that
// test comes last.
#include "GatewayRemotes.h"

#include "gateway/ForwardPlaces.h"

#include "e2e/support/OpenRequests.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::GatewayRemotes;
using e2e::HttpResponse;

constexpr int SERVERS = 8;
constexpr int PER_SERVER = static_cast<int>(gateway::ForwardPlaces::MOST_PER_SERVER);
constexpr int PER_SESSION = static_cast<int>(gateway::ForwardPlaces::MOST_PER_SESSION);
constexpr int ADMIN_TRIES = 10;
// Far below the forwards' own deadline, so the stop cannot pass by their end.
const std::chrono::seconds STOP_BOUND(20);

using Clock = std::chrono::steady_clock;

// The administrator's tries at the controller document, one after another:
// their times and statuses.
struct Tries {
    std::vector<double> milliseconds;
    std::vector<long> statuses;

    double median() const
    {
        std::vector<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    long count(long status) const { return std::count(statuses.begin(), statuses.end(), status); }
};

class AdminTries : public GatewayRemotes {
protected:
    static Tries adminTries()
    {
        Tries tries;
        for (int i = 0; i < ADMIN_TRIES; ++i) {
            const auto start = Clock::now();
            const HttpResponse answer = full("GET", "/servers/0/controllers/0");
            tries.milliseconds.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            tries.statuses.push_back(answer.status);
        }
        return tries;
    }

    // The hostile servers, announced once for the program.
    static const std::vector<std::string>& hostileServers()
    {
        static const std::vector<std::string> names = announceHostileServers(SERVERS);
        return names;
    }

    // Read-only requests whose answers the hostile servers trickle, `each` per server,
    // on threads of their own; their answers once released.
    struct HeldForwards {
        std::mutex mutex;
        std::vector<HttpResponse> answers;
        std::vector<std::thread> clients;

        std::size_t answered()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return answers.size();
        }
        ~HeldForwards() { join(); }
        void join()
        {
            releaseHostileServers(true);
            for (std::thread& client : clients) {
                if (client.joinable()) {
                    client.join();
                }
            }
        }
    };
    static void holdForwards(HeldForwards& held, int each)
    {
        releaseHostileServers(false);
        for (const std::string& name : hostileServers()) {
            for (int i = 0; i < each; ++i) {
                held.clients.emplace_back([&held, name] {
                    HttpResponse answer = readOnly("GET", "/servers/" + name + "/users?behaviour=trickle");
                    std::lock_guard<std::mutex> lock(held.mutex);
                    held.answers.push_back(answer);
                });
            }
        }
    }
};

TEST_F(AdminTries, AReadOnlySessionsForwardsToHostileServersHoldOnlyItsShare)
{
    ASSERT_EQ(static_cast<std::size_t>(SERVERS), hostileServers().size());
    const std::size_t before = hostileServersRequestCount();
    HeldForwards held;
    holdForwards(held, PER_SERVER);
    // Whatever the bounds, the servers hold at least the session's share.
    EXPECT_TRUE(testsupport::waitFor([&] { return hostileServersRequestCount() - before >= PER_SESSION; }));
    const Tries tries = adminTries();
    const bool busyAtOnce = testsupport::waitFor(
        [&] { return held.answered() >= static_cast<std::size_t>(SERVERS * PER_SERVER - PER_SESSION); });
    const std::size_t reached = hostileServersRequestCount() - before;
    held.join();
    std::cout << "administrator under " << SERVERS * PER_SERVER << " held forwards: median " << tries.median()
              << " ms, " << tries.count(503) << " of " << ADMIN_TRIES << " answered 503; " << reached
              << " forwards reached the servers" << std::endl;
    EXPECT_EQ(ADMIN_TRIES, tries.count(200));
    EXPECT_TRUE(busyAtOnce) << held.answered() << " answered while the servers held the rest";
    EXPECT_EQ(static_cast<std::size_t>(PER_SESSION), reached);
    long busy = 0;
    for (const HttpResponse& answer : held.answers) {
        busy += answer.status == 503 ? 1 : 0;
    }
    EXPECT_EQ(SERVERS * PER_SERVER - PER_SESSION, busy);
}

TEST_F(AdminTries, AReadOnlyFloodLeavesTheAdministratorServed)
{
    constexpr std::size_t FLOOD = 1000;
    if (!e2e::raiseOpenFileLimit(4 * FLOOD, FLOOD + 200)) {
        GTEST_SKIP() << "too few open files allowed for " << FLOOD << " connections";
    }
    const std::string request =
        std::string("GET ") + e2e::E2EServer::URI_PREFIX +
        "/servers/0/controllers/0 HTTP/1.0\r\nHost: localhost\r\nCookie: " + readerPair() + "\r\n\r\n";
    const int port = e2e::portOf(server().url("/"));
    std::vector<e2e::OpenRequest> flood(FLOOD);
    std::size_t sent = 0;
    const auto floodStart = Clock::now();
    for (e2e::OpenRequest& open : flood) {
        sent += e2e::sendRequest(open, port, request) ? 1 : 0;
    }
    const Tries tries = adminTries();
    e2e::readAnswers(flood, Clock::now() + testsupport::WAIT_LIMIT);
    const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
    std::size_t served = 0;
    std::size_t busy = 0;
    for (const e2e::OpenRequest& open : flood) {
        const std::string status = e2e::statusOf(open.answer);
        served += status == "200" ? 1 : 0;
        busy += status == "503" ? 1 : 0;
    }
    e2e::closeAll(flood);
    std::cout << "administrator under a read-only flood of " << sent << " connections: median "
              << tries.median() << " ms, " << tries.count(503) << " of " << ADMIN_TRIES
              << " answered 503; the flood: " << served << " answered 200, " << busy << " 503, all within "
              << floodSeconds << " s" << std::endl;
    EXPECT_EQ(FLOOD, sent);
    EXPECT_EQ(ADMIN_TRIES, tries.count(200));
    EXPECT_EQ(FLOOD, served + busy);
}

// Last: the server ends here.
TEST_F(AdminTries, SigtermEndsTheServerPromptlyWhileForwardsAreHeld)
{
    const std::size_t before = hostileServersRequestCount();
    HeldForwards held;
    holdForwards(held, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return hostileServersRequestCount() - before >= SERVERS; }));
    const auto start = Clock::now();
    const int exitCode = server().stopServer();
    const auto took = Clock::now() - start;
    held.join();
    std::cout << "SIGTERM with " << SERVERS << " forwards held: ended in "
              << std::chrono::duration<double>(took).count() << " s" << std::endl;
    EXPECT_EQ(0, exitCode);
    EXPECT_LT(took, STOP_BOUND);
}

} // namespace
