// The login throttle on its own: its keys, the growing waits after failures,
// one attempt at a time for a throttled key, and the bounds on waiting.
#include "plugins/auth/LoginThrottle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using plugins::auth::LoginThrottle;
using std::chrono::milliseconds;
using std::chrono::seconds;

LoginThrottle::Policy policy(unsigned int failures, milliseconds first, milliseconds longest)
{
    LoginThrottle::Policy made;
    made.failuresBeforeWait = failures;
    made.firstWait = first;
    made.longestWait = longest;
    return made;
}

// Waits (a minute at most) until the throttle holds `count` waiting attempts.
bool waitForWaiting(LoginThrottle& throttle, unsigned int count)
{
    const auto deadline = std::chrono::steady_clock::now() + seconds(60);
    while (throttle.waitingAttempts() != count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    return throttle.waitingAttempts() == count;
}

TEST(LoginThrottleKeys, AccountsFoldCaseAndBlanksAddressesTheirNetwork)
{
    const struct {
        const char* user;
        const char* key;
    } accounts[] = {
        {"Alice", "alice"}, {"  ALICE  ", "alice"}, {"Doe,  John", "doe, john"}, {"doe,\tjohn", "doe, john"},
        {"", ""},           {"bob", "bob"},
    };
    for (const auto& c : accounts) {
        EXPECT_EQ(c.key, LoginThrottle::accountKey(c.user)) << c.user;
    }
    const struct {
        const char* address;
        const char* key;
    } addresses[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"::ffff:192.0.2.7", "192.0.2.7"},
        // Every address of one /64 network is one client.
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:DB8:1:2:ffff::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"", ""},
        {"not an address", "not an address"},
    };
    for (const auto& c : addresses) {
        EXPECT_EQ(c.key, LoginThrottle::addressKey(c.address)) << c.address;
    }
}

// The attempt admitted after a refusal, and how long after the refusal it started.
struct Next {
    LoginThrottle::Attempt attempt;
    LoginThrottle::Clock::duration after;
};

Next refuseThenAdmit(LoginThrottle& throttle, LoginThrottle::Attempt& refused, const std::string& user,
                     const std::string& address)
{
    const auto refusedAt = LoginThrottle::Clock::now();
    refused.refused();
    LoginThrottle::Attempt next = throttle.admit(user, address);
    return Next{std::move(next), LoginThrottle::Clock::now() - refusedAt};
}

TEST(LoginThrottleWaits, DoubleWithEachFailureUpToTheLongest)
{
    const milliseconds first(100);
    LoginThrottle throttle(policy(2, first, milliseconds(350)));
    std::optional<LoginThrottle::Attempt> attempt;
    attempt.emplace(throttle.admit("mallory", "192.0.2.1"));
    // One failure makes no wait; two make the first wait, each further one
    // doubles it.
    for (const milliseconds wait : {milliseconds(0), first, 2 * first, milliseconds(350)}) {
        Next next = refuseThenAdmit(throttle, *attempt, "Mallory", "192.0.2.1");
        ASSERT_TRUE(next.attempt.admitted());
        EXPECT_GE(next.after, wait);
        if (wait == milliseconds(0)) {
            EXPECT_EQ(LoginThrottle::Clock::duration::zero(), next.attempt.waited());
        }
        attempt.emplace(std::move(next.attempt));
    }
}

TEST(LoginThrottleWaits, CountForTheAccountAndTheAddressAndAnAcceptedCheckClearsTheAccount)
{
    const milliseconds first(150);
    LoginThrottle throttle(policy(1, first, seconds(10)));
    // A failure of mallory from A: mallory waits, from any address.
    LoginThrottle::Attempt a = throttle.admit("mallory", "192.0.2.1");
    Next b = refuseThenAdmit(throttle, a, "mallory", "192.0.2.1");
    EXPECT_GE(b.after, first);
    // Accepted: mallory starts afresh, A keeps its failure.
    b.attempt.accepted();
    EXPECT_EQ(LoginThrottle::Clock::duration::zero(), throttle.admit("mallory", "192.0.2.2").waited());
    // A second failure from A, for another account: the address waits twice
    // the first wait, for any account.
    LoginThrottle::Attempt d = throttle.admit("trent", "192.0.2.1");
    Next e = refuseThenAdmit(throttle, d, "victor", "192.0.2.1");
    EXPECT_GE(e.after, 2 * first);
    // The account of a failure waits from another address too.
    Next f = refuseThenAdmit(throttle, e.attempt, "victor", "192.0.2.3");
    EXPECT_GE(f.after, first);
    // An attempt that ends without a verdict counts neither way.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(throttle.admit("walter", "192.0.2.5").admitted());
    }
    EXPECT_EQ(LoginThrottle::Clock::duration::zero(), throttle.admit("walter", "192.0.2.6").waited());
}

TEST(LoginThrottleWaits, FailuresAreForgottenAfterTheWindow)
{
    LoginThrottle::Policy forgetful = policy(1, seconds(60), seconds(60));
    forgetful.window = milliseconds(1);
    LoginThrottle throttle(forgetful);
    throttle.admit("mallory", "192.0.2.1").refused();
    const auto failed = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - failed < milliseconds(2)) {
        std::this_thread::yield();
    }
    LoginThrottle::Attempt later = throttle.admit("mallory", "192.0.2.1");
    EXPECT_TRUE(later.admitted());
    EXPECT_LT(later.waited(), seconds(30));
}

TEST(LoginThrottleAttempts, AThrottledKeyRunsOneAtATimeOthersAreNotHeldUp)
{
    LoginThrottle throttle(policy(1, milliseconds(0), seconds(60)));
    throttle.admit("mallory", "192.0.2.1").refused();
    LoginThrottle::Attempt running = throttle.admit("mallory", "192.0.2.9");
    ASSERT_TRUE(running.admitted());
    // A second attempt of the throttled account waits for the first...
    auto second = std::async(std::launch::async, [&throttle] {
        LoginThrottle::Attempt attempt = throttle.admit("MALLORY", "192.0.2.10");
        return attempt.admitted();
    });
    ASSERT_TRUE(waitForWaiting(throttle, 1));
    // ...while other accounts from other addresses run up to four at once.
    {
        LoginThrottle::Attempt others[] = {
            throttle.admit("a", "198.51.100.1"), throttle.admit("a", "198.51.100.1"),
            throttle.admit("a", "198.51.100.1"), throttle.admit("a", "198.51.100.1")};
        for (const LoginThrottle::Attempt& other : others) {
            EXPECT_TRUE(other.admitted());
            EXPECT_LT(other.waited(), seconds(30));
        }
    }
    running.refused();
    EXPECT_TRUE(second.get());
}

TEST(LoginThrottleAttempts, WaitingIsBoundedAndEndsWhenTheServerStops)
{
    LoginThrottle::Policy bounded = policy(1, seconds(60), seconds(60));
    bounded.waitingPerKey = 2;
    LoginThrottle throttle(bounded);
    throttle.admit("mallory", "192.0.2.1").refused();
    std::future<bool> waiting[] = {
        std::async(std::launch::async,
                   [&throttle] { return throttle.admit("mallory", "192.0.2.1").admitted(); }),
        std::async(std::launch::async,
                   [&throttle] { return throttle.admit("mallory", "192.0.2.1").admitted(); }),
    };
    ASSERT_TRUE(waitForWaiting(throttle, 2));
    // No room left to wait in: refused at once.
    LoginThrottle::Attempt third = throttle.admit("mallory", "192.0.2.1");
    EXPECT_FALSE(third.admitted());
    EXPECT_EQ(LoginThrottle::Clock::duration::zero(), third.waited());
    // The stop refuses the waiting ones and whatever would have to wait.
    throttle.release();
    for (std::future<bool>& attempt : waiting) {
        EXPECT_FALSE(attempt.get());
    }
    EXPECT_FALSE(throttle.admit("mallory", "192.0.2.1").admitted());
    EXPECT_TRUE(throttle.admit("trent", "192.0.2.2").admitted());
}

TEST(LoginThrottleAttempts, AnAttemptThatCannotStartWithinTheLongestWaitIsRefused)
{
    LoginThrottle::Policy single = policy(100, milliseconds(0), milliseconds(300));
    single.attemptsAtOnce = 1;
    LoginThrottle throttle(single);
    LoginThrottle::Attempt running = throttle.admit("mallory", "192.0.2.1");
    ASSERT_TRUE(running.admitted());
    LoginThrottle::Attempt late = throttle.admit("mallory", "192.0.2.2");
    EXPECT_FALSE(late.admitted());
    EXPECT_GE(late.waited(), milliseconds(300));
}

} // namespace
