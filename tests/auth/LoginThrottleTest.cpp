// The login throttle on its own: its keys, who waits how long after which
// failures (on a clock of the tests' own), one attempt at a time for a
// throttled key, and the bounds on waiting.
#include "plugins/auth/LoginThrottle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using plugins::auth::LoginThrottle;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A policy for the pairs' waits alone: clients and accounts never wait.
LoginThrottle::Policy policy(unsigned int failures, milliseconds first, milliseconds longest)
{
    LoginThrottle::Policy made;
    made.failuresBeforeWait = failures;
    made.firstWait = first;
    made.longestWait = longest;
    made.clientFailuresBeforeWait = 1000;
    made.accountFailuresBeforeWait = 1000;
    return made;
}

// The time of a throttle that goes by only when the test moves it.
class TestClock {
public:
    LoginThrottle::Now now()
    {
        return [this] { return LoginThrottle::Clock::time_point(m_elapsed.load()); };
    }
    void advance(LoginThrottle::Clock::duration by) { m_elapsed = m_elapsed.load() + by; }

private:
    // Far from the clock's epoch, as the steady clock is.
    std::atomic<LoginThrottle::Clock::duration> m_elapsed{std::chrono::hours(1000)};
};

// A throttle with the default policy on a clock of the test's own.
struct ClockedThrottle {
    explicit ClockedThrottle(const LoginThrottle::Policy& policy = LoginThrottle::Policy())
        : throttle(policy, clock.now())
    {
    }
    // An attempt that finds no wait: the clock first moves past what the
    // failures ask. Its verdict is the caller's.
    LoginThrottle::Attempt admitNow(const std::string& user, const std::string& address)
    {
        clock.advance(throttle.waitBefore(user, address));
        LoginThrottle::Attempt attempt = throttle.admit(user, address);
        EXPECT_TRUE(attempt.admitted()) << user << " from " << address;
        EXPECT_EQ(LoginThrottle::Clock::duration::zero(), attempt.waited()) << user << " from " << address;
        return attempt;
    }
    void fail(const std::string& user, const std::string& address, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            admitNow(user, address).refused();
        }
    }
    milliseconds waitBefore(const std::string& user, const std::string& address)
    {
        return std::chrono::duration_cast<milliseconds>(throttle.waitBefore(user, address));
    }

    TestClock clock;
    LoginThrottle throttle;
};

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
        {"Alice", "alice"},
        {"  ALICE  ", "alice"},
        {"Doe,  John", "doe, john"},
        {"doe,\tjohn", "doe, john"},
        {"", ""},
        {"bob", "bob"},
        // What a directory takes for "dave": fullwidth letters, other
        // compatibility forms, a soft hyphen, a wide space.
        {"\uFF44ave", "dave"},
        {"d\uFF41ve", "dave"},
        {"\uFF24AVE", "dave"},
        {"\U0001D41D\U0001D41A\U0001D42F\U0001D41E", "dave"},
        {"da\u00ADve", "dave"},
        {"dave\u3000", "dave"},
        {"Doe,\u00A0\u2003John", "doe, john"},
        {"\u00C9LODIE", "\u00E9lodie"},
        {"Stra\u00DFe", "strasse"},
        {"\uFB01nn", "finn"},
    };
    for (const auto& c : accounts) {
        EXPECT_EQ(c.key, LoginThrottle::accountKey(c.user)) << c.user;
    }
    // The client and the host of a pair, each in one spelling per address.
    const struct {
        const char* address;
        const char* client;
        const char* host;
    } addresses[] = {
        {"192.0.2.7", "192.0.2.7", "192.0.2.7"},
        {"::ffff:192.0.2.7", "192.0.2.7", "192.0.2.7"},
        // Every address of one /64 network is one client; the host is the whole address.
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64", "2001:db8:1:2:3:4:5:6"},
        {"2001:DB8:1:2:ffff::1", "2001:db8:1:2::/64", "2001:db8:1:2:ffff::1"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64", "2001:db8:1:3::1"},
        {"2001:DB8:1:2:0:0:0:1", "2001:db8:1:2::/64", "2001:db8:1:2::1"},
        {"", "", ""},
        {"not an address", "not an address", "not an address"},
    };
    for (const auto& c : addresses) {
        EXPECT_EQ(c.client, LoginThrottle::addressKey(c.address)) << c.address;
        EXPECT_EQ(c.host, LoginThrottle::hostKey(c.address)) << c.address;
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

TEST(LoginThrottlePolicy, FailuresSlowTheClientThatMadeThemAndTheAccountOnlyBriefly)
{
    ClockedThrottle t;
    const LoginThrottle::Policy defaults;
    // Four failures of alice from one client: nobody waits yet.
    t.fail("alice", "192.0.2.1", 4);
    EXPECT_EQ(milliseconds(0), t.waitBefore("alice", "192.0.2.1"));
    // The fifth: that client waits for alice, and every client waits the
    // account's short wait, counted from the last failure.
    t.fail("alice", "192.0.2.1");
    EXPECT_EQ(defaults.accountWait, t.waitBefore("alice", "192.0.2.1"));
    EXPECT_EQ(defaults.accountWait, t.waitBefore("ALICE", "192.0.2.99"));
    EXPECT_EQ(milliseconds(0), t.waitBefore("bob", "192.0.2.1"));
    EXPECT_EQ(milliseconds(0), t.waitBefore("bob", "192.0.2.99"));
    // Each further failure of the pair doubles its wait up to the longest;
    // a client that never failed waits the account's wait at most.
    for (const milliseconds wait :
         {seconds(2), seconds(4), seconds(8), seconds(16), seconds(32), seconds(60), seconds(60)}) {
        t.fail("alice", "192.0.2.1");
        EXPECT_EQ(wait, t.waitBefore("alice", "192.0.2.1"));
        EXPECT_EQ(defaults.accountWait, t.waitBefore("alice", "192.0.2.99"));
        t.clock.advance(defaults.accountWait);
        EXPECT_EQ(wait - defaults.accountWait, t.waitBefore("alice", "192.0.2.1"));
        EXPECT_EQ(milliseconds(0), t.waitBefore("alice", "192.0.2.99"));
    }
    // The right password from another client clears the account, not the
    // pair that failed.
    t.admitNow("alice", "192.0.2.99").accepted();
    t.fail("alice", "192.0.2.98", 4);
    EXPECT_EQ(milliseconds(0), t.waitBefore("alice", "192.0.2.97"));
    EXPECT_EQ(seconds(58), t.waitBefore("alice", "192.0.2.1"));
    // The right password from the failed client clears its pair too.
    t.admitNow("alice", "192.0.2.1").accepted();
    EXPECT_EQ(milliseconds(0), t.waitBefore("alice", "192.0.2.1"));
}

TEST(LoginThrottlePolicy, AClientWaitsForGuessesSpreadOverAccountsNotForGuessesAtOne)
{
    ClockedThrottle t;
    const LoginThrottle::Policy defaults;
    // One user of a shared address (a NAT) guessing at one account holds up
    // no other user of that address.
    t.fail("carol", "198.51.100.7", 10);
    EXPECT_GT(t.waitBefore("carol", "198.51.100.7"), seconds(30));
    t.clock.advance(defaults.accountWait);
    EXPECT_EQ(milliseconds(0), t.waitBefore("dan", "198.51.100.7"));
    // Guesses spread over accounts: from the client's twentieth failure that
    // its pairs let through (carol's first five among them), the client
    // waits for any account.
    for (int account = 0; account < 3; ++account) {
        t.fail("user-" + std::to_string(account), "198.51.100.7", 4);
    }
    EXPECT_EQ(milliseconds(0), t.waitBefore("dan", "198.51.100.7"));
    t.fail("user-3", "198.51.100.7", 3);
    EXPECT_EQ(defaults.firstWait, t.waitBefore("dan", "198.51.100.7"));
    EXPECT_EQ(milliseconds(0), t.waitBefore("dan", "198.51.100.8"));
    // An accepted login from the address does not clear the client.
    t.admitNow("erin", "198.51.100.7").accepted();
    t.fail("user-4", "198.51.100.7");
    EXPECT_EQ(2 * defaults.firstWait, t.waitBefore("dan", "198.51.100.7"));
}

// An IPv6 network's holder picks any of its addresses: the network is one
// client, whose failures (spread over its hosts) count together, but the
// guesses of one of its hosts at an account hold up no other host's login
// at it beyond the account's short wait.
TEST(LoginThrottlePolicy, AnIpv6PairIsOneHostAndTheClientItsNetwork)
{
    ClockedThrottle t;
    const LoginThrottle::Policy defaults;
    t.fail("dave", "2001:db8:1:2::a", 10);
    EXPECT_GT(t.waitBefore("dave", "2001:db8:1:2::a"), seconds(30));
    t.clock.advance(defaults.accountWait);
    EXPECT_GT(t.waitBefore("dave", "2001:DB8:1:2:0:0:0:A"), seconds(28)) << "the same host, spelt otherwise";
    EXPECT_EQ(milliseconds(0), t.waitBefore("dave", "2001:db8:1:2::b"));
    EXPECT_EQ(milliseconds(0), t.waitBefore("erin", "2001:db8:1:2::a"));
    // dave's pair let five failures through; fifteen more from other hosts
    // of the network, one account each, make the twentieth of the client.
    for (int host = 1; host <= 14; ++host) {
        t.fail("user-" + std::to_string(host), "2001:db8:1:2::" + std::to_string(100 + host));
    }
    EXPECT_EQ(milliseconds(0), t.waitBefore("erin", "2001:db8:1:2::ffff"));
    t.fail("user-15", "2001:db8:1:2:ffff:ffff:ffff:ffff");
    EXPECT_EQ(defaults.firstWait, t.waitBefore("erin", "2001:db8:1:2::ffff"));
    EXPECT_EQ(defaults.firstWait, t.waitBefore("dave", "2001:db8:1:2::b"));
    EXPECT_EQ(milliseconds(0), t.waitBefore("erin", "2001:db8:1:3::1"));
}

TEST(LoginThrottlePolicy, RefusalsBeforeTheCheckCostTheClientNotTheAccount)
{
    ClockedThrottle t;
    for (int i = 0; i < 10; ++i) {
        t.admitNow("alice", "192.0.2.1").refusedBeforeCheck();
    }
    EXPECT_EQ(milliseconds(0), t.waitBefore("alice", "192.0.2.2"));
    EXPECT_EQ(seconds(32), t.waitBefore("alice", "192.0.2.1"));
    for (int account = 0; account < 3; ++account) {
        for (int i = 0; i < 5; ++i) {
            t.admitNow("user-" + std::to_string(account), "192.0.2.1").refusedBeforeCheck();
        }
    }
    EXPECT_EQ(LoginThrottle::Policy().firstWait, t.waitBefore("bob", "192.0.2.1"));
    EXPECT_EQ(milliseconds(0), t.waitBefore("bob", "192.0.2.2"));
}

// Forty wrong passwords for one account, each from a client of its own: an
// attempt of the account from another client starts once the account's
// wait, fixed as it came, is over, whatever failures come while it waits,
// and it is never refused.
TEST(LoginThrottlePolicy, FailuresWhileAnAttemptWaitsDoNotPushItsStart)
{
    ClockedThrottle t;
    const LoginThrottle::Policy defaults;
    std::vector<LoginThrottle::Attempt> guesses;
    for (int i = 0; i < 40; ++i) {
        guesses.push_back(t.admitNow("alice", "192.0.2." + std::to_string(1 + i)));
    }
    for (int i = 0; i < 5; ++i) {
        guesses[i].refused();
    }
    // The right password is told only once every guess has been refused: a
    // guess refused after it would count against the account again.
    auto right = std::async(std::launch::async, [&t] { return t.throttle.admit("alice", "203.0.113.9"); });
    ASSERT_TRUE(waitForWaiting(t.throttle, 1));
    for (std::size_t i = 5; i < guesses.size(); ++i) {
        t.clock.advance(milliseconds(100));
        guesses[i].refused();
    }
    if (right.wait_for(seconds(60)) != std::future_status::ready) {
        t.throttle.release();
    }
    LoginThrottle::Attempt outcome = right.get();
    EXPECT_TRUE(outcome.admitted());
    EXPECT_GE(outcome.waited(), defaults.accountWait);
    EXPECT_LE(outcome.waited(), milliseconds(3500));
    outcome.accepted();
    // Its right password cleared the account.
    EXPECT_EQ(milliseconds(0), t.waitBefore("alice", "203.0.113.10"));
}

// The same, looked at without a thread: the attempt starts exactly when the
// account's wait, fixed as it came, is over, and each look before that
// says to look again then.
TEST(LoginThrottlePolicy, AWaitingAttemptLookedAtStartsWhenTheAccountsWaitAsItCameIsOver)
{
    ClockedThrottle t;
    const LoginThrottle::Policy defaults;
    std::vector<LoginThrottle::Attempt> guesses;
    for (int i = 0; i < 40; ++i) {
        guesses.push_back(t.admitNow("alice", "192.0.2." + std::to_string(1 + i)));
    }
    for (int i = 0; i < 5; ++i) {
        guesses[i].refused();
    }
    const LoginThrottle::Clock::time_point came = t.clock.now()();
    LoginThrottle::Waiting waiting = t.throttle.wait("alice", "203.0.113.9");
    EXPECT_EQ(1u, t.throttle.waitingAttempts());
    for (std::size_t i = 5; i < guesses.size(); ++i) {
        LoginThrottle::Look look = t.throttle.look(waiting);
        if (t.clock.now()() - came < defaults.accountWait) {
            ASSERT_EQ(nullptr, look.attempt) << "at failure " << i;
            EXPECT_EQ(came + defaults.accountWait, look.lookAgain) << "at failure " << i;
        } else {
            ASSERT_NE(nullptr, look.attempt) << "at failure " << i;
            EXPECT_TRUE(look.attempt->admitted());
            EXPECT_EQ(defaults.accountWait, look.attempt->waited());
            EXPECT_EQ(0u, t.throttle.waitingAttempts());
            return;
        }
        t.clock.advance(milliseconds(100));
        guesses[i].refused();
    }
    ADD_FAILURE() << "the attempt never started";
}

// A waiting attempt that goes undecided (its request ended) waits no more:
// the keys it waited on take other attempts again.
TEST(LoginThrottlePolicy, AWaitingAttemptThatGoesCountsNoLonger)
{
    LoginThrottle::Policy one = LoginThrottle::Policy();
    one.waitingPerKey = 1;
    ClockedThrottle t(one);
    t.fail("bob", "192.0.2.7", static_cast<int>(one.failuresBeforeWait));
    {
        LoginThrottle::Waiting first = t.throttle.wait("bob", "192.0.2.7");
        LoginThrottle::Waiting second = t.throttle.wait("bob", "192.0.2.7");
        LoginThrottle::Look refused = t.throttle.look(second);
        ASSERT_NE(nullptr, refused.attempt);
        EXPECT_FALSE(refused.attempt->admitted());
        EXPECT_EQ(1u, t.throttle.waitingAttempts());
    }
    EXPECT_EQ(0u, t.throttle.waitingAttempts());
    LoginThrottle::Waiting again = t.throttle.wait("bob", "192.0.2.7");
    EXPECT_EQ(nullptr, t.throttle.look(again).attempt);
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
    LoginThrottle::Attempt running = throttle.admit("mallory", "192.0.2.1");
    ASSERT_TRUE(running.admitted());
    // A second attempt of the throttled pair waits for the first...
    auto second = std::async(std::launch::async, [&throttle] {
        LoginThrottle::Attempt attempt = throttle.admit("MALLORY", "192.0.2.1");
        return attempt.admitted();
    });
    ASSERT_TRUE(waitForWaiting(throttle, 1));
    // ...while the account from other clients, and other accounts, run up
    // to four at once.
    {
        LoginThrottle::Attempt others[] = {
            throttle.admit("mallory", "192.0.2.9"), throttle.admit("mallory", "192.0.2.9"),
            throttle.admit("a", "198.51.100.1"),    throttle.admit("a", "198.51.100.1"),
            throttle.admit("a", "198.51.100.1"),    throttle.admit("a", "198.51.100.1")};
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
    LoginThrottle::Attempt late = throttle.admit("mallory", "192.0.2.1");
    EXPECT_FALSE(late.admitted());
    EXPECT_GE(late.waited(), milliseconds(300));
}

} // namespace
