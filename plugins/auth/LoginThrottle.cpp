/*
 * Decides when a login attempt may start, from failure, running and waiting counts kept in three
 * maps under one mutex. An attempt enters through wait, which raises the waiting counts;
 * lookLocked later moves it to the running counts or refuses it, and the end of an admitted
 * attempt lowers them and books the verdict. Attempt and Waiting hold plain pointers to map
 * entries: these stay valid because an entry with a running or waiting count is not erased, and an
 * unordered_map does not move its elements when it grows. Whatever may let another attempt start
 * wakes both the blocked threads and the parked requests.
 */
#include "plugins/auth/LoginThrottle.h"

#include "http/RequestParking.h"
#include "utils/NameFold.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plugins {
namespace auth {

namespace {

// Keys of one kind kept at most: at the bound the idle ones go first, those
// whose failures are forgotten before the others.
constexpr std::size_t MOST_KEYS = 65536;

// The pair's key: the client's key, then the account's, without ambiguity.
std::string pairName(const std::string& account, const std::string& host)
{
    // The length in front marks where the host ends: host "a" with account "bc" gives "1:abc",
    // host "ab" with account "c" gives "2:abc". Joined plainly, both would be "abc" and share
    // their failures.
    return std::to_string(host.size()) + ':' + host + account;
}

// The address in one text per address (IPv4-mapped IPv6 as IPv4), an IPv6
// one cut to its /64 network when `network`; a text that is no address as it is.
std::string addressText(const std::string& address, bool network)
{
    char text[INET6_ADDRSTRLEN] = {0};
    in_addr v4;
    in6_addr v6;
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return ::inet_ntop(AF_INET, &v4, text, sizeof text);
    }
    if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) {
        return address;
    }
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        // A mapped address carries its IPv4 address in the last four of its 16 bytes, so a client
        // has one key whichever way it connects.
        std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
        return ::inet_ntop(AF_INET, &v4, text, sizeof text);
    }
    if (!network) {
        return ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    }
    // Clears the low 64 bits, which leaves the network part alone to make the key.
    std::memset(&v6.s6_addr[8], 0, 8);
    return std::string(::inet_ntop(AF_INET6, &v6, text, sizeof text)) + "/64";
}

} // namespace

// The pair, client and account keys: made by one call of the throttle, in this order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
LoginThrottle::Attempt::Attempt(LoginThrottle* throttle, Key* pair, Key* client, Key* account,
                                Clock::duration waited)
    : m_throttle(throttle), m_pair(pair), m_client(client), m_account(account), m_waited(waited),
      m_admitted(throttle != nullptr)
{
}

LoginThrottle::Attempt::Attempt(Attempt&& other) noexcept
    : m_throttle(other.m_throttle), m_pair(other.m_pair), m_client(other.m_client),
      m_account(other.m_account), m_waited(other.m_waited), m_admitted(other.m_admitted),
      m_verdict(other.m_verdict)
{
    // The source must let go of the throttle, or both destructors would end the same attempt and
    // lower the running counts twice.
    other.m_throttle = nullptr;
}

LoginThrottle::Attempt::~Attempt()
{
    // Covers an attempt dropped before its verdict, for instance by an exception: its running
    // counts still go down. After a verdict the throttle is already null and this does nothing.
    end(Verdict::None);
}

void LoginThrottle::Attempt::accepted()
{
    end(Verdict::Accepted);
}

void LoginThrottle::Attempt::refused()
{
    end(Verdict::Refused);
}

void LoginThrottle::Attempt::refusedBeforeCheck()
{
    end(Verdict::RefusedBeforeCheck);
}

void LoginThrottle::Attempt::end(Verdict verdict)
{
    if (m_throttle == nullptr) {
        return;
    }
    LoginThrottle* throttle = m_throttle;
    // Cleared before the verdict is booked, so the first verdict stands and later calls return
    // above. A refused attempt never had a throttle, so its verdict stays None.
    m_throttle = nullptr;
    m_verdict = verdict;
    throttle->end(*m_pair, *m_client, *m_account, verdict);
}

const char* const LoginThrottle::CHANNEL = "login throttle";

LoginThrottle::LoginThrottle() : LoginThrottle(Policy()) {}

LoginThrottle::LoginThrottle(const Policy& policy, Now now) : m_policy(policy), m_now(std::move(now)) {}

LoginThrottle::~LoginThrottle() = default;

LoginThrottle& LoginThrottle::process()
{
    // Built with the default policy at the first call; the language runs this initialisation once
    // even when several threads arrive together.
    static LoginThrottle throttle;
    return throttle;
}

// The pair, client and account keys: made by one call of the throttle, in this order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
LoginThrottle::Waiting::Waiting(LoginThrottle* throttle, Key* pair, Key* client, Key* account,
                                // The arrival and the account's start: taken together by the throttle that
                                // makes the waiting.
                                // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                Clock::time_point arrived, Clock::time_point accountFrom)
    : m_throttle(throttle), m_pair(pair), m_client(client), m_account(account), m_arrived(arrived),
      m_accountFrom(accountFrom)
{
}

LoginThrottle::Waiting::Waiting(Waiting&& other) noexcept
    : m_throttle(other.m_throttle), m_pair(other.m_pair), m_client(other.m_client),
      m_account(other.m_account), m_arrived(other.m_arrived), m_accountFrom(other.m_accountFrom),
      m_looked(other.m_looked)
{
    // Only the new object may give the waiting counts back.
    other.m_throttle = nullptr;
}

LoginThrottle::Waiting::~Waiting()
{
    if (m_throttle == nullptr) {
        return;
    }
    // Kept in a local because stopWaiting clears the member, and changed is still to be called.
    LoginThrottle* throttle = m_throttle;
    {
        // The lock ends with this block, so changed calls the parking code without holding the
        // mutex.
        const std::lock_guard<std::mutex> lock(throttle->m_mutex);
        throttle->stopWaiting(*this);
    }
    throttle->changed();
}

LoginThrottle::Attempt LoginThrottle::admit(const std::string& user, const std::string& address)
{
    return admit(wait(user, address));
}

LoginThrottle::Attempt LoginThrottle::admit(Waiting waiting)
{
    // Locals are destroyed before parameters, so this lock is gone when the waiting attempt's
    // destructor runs, which may take the same mutex.
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Look look = lookLocked(waiting);
        if (look.attempt) {
            return std::move(*look.attempt);
        }
        // Sleeping gives up the mutex. A timeout, a notification or a spurious wake-up all lead to
        // another look, so no condition is tested here. The time is passed as a duration because
        // m_now need not be the clock the condition variable goes by.
        m_changed.wait_for(lock, look.lookAgain - m_now());
    }
}

// User and address: the login hands the request's own pair, each by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
LoginThrottle::Waiting LoginThrottle::wait(const std::string& user, const std::string& address)
{
    // The names are worked out before the lock, so folding and address parsing hold up no other
    // attempt.
    const std::string accountName = accountKey(user);
    const std::string clientName = addressKey(address);
    const std::string pairKey = pairName(accountName, hostKey(address));
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Clock::time_point arrived = m_now();
    // The three keys lie in separate maps, so pruning one map for a new key cannot remove an entry
    // just taken from another.
    Key& pair = keyOf(m_pairs, pairKey, arrived);
    Key& client = keyOf(m_clients, clientName, arrived);
    Key& account = keyOf(m_accounts, accountName, arrived);
    // With the default of 8, the ninth attempt to wait is turned away. No count has been raised
    // yet, and the null throttle makes the first look refuse it. The account's count is not
    // tested, so waiting attempts from other clients cannot shut its owner out.
    if (pair.waiting >= m_policy.waitingPerKey || client.waiting >= m_policy.waitingPerKey) {
        return Waiting(nullptr, nullptr, nullptr, nullptr, arrived, arrived);
    }
    // The account's wait is fixed as the attempt comes: no later failure
    // pushes it further.
    forgetOldFailures(account, arrived);
    const Clock::time_point accountFrom = accountStart(account);
    // From here on the entries are held, and stopWaiting must lower these counts exactly once.
    for (Key* key : {&pair, &client, &account}) {
        ++key->waiting;
    }
    return Waiting(this, &pair, &client, &account, arrived, accountFrom);
}

LoginThrottle::Look LoginThrottle::look(Waiting& waiting)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return lookLocked(waiting);
}

LoginThrottle::Look LoginThrottle::lookLocked(Waiting& waiting)
{
    Look look;
    if (waiting.m_throttle == nullptr) {
        // Refused as it came: too many wait on its keys.
        look.attempt.reset(new Attempt(nullptr, nullptr, nullptr, nullptr, Clock::duration::zero()));
        return look;
    }
    Key& pair = *waiting.m_pair;
    Key& client = *waiting.m_client;
    // An attempt that need not wait waited nothing.
    const Clock::time_point now = waiting.m_looked ? m_now() : waiting.m_arrived;
    waiting.m_looked = true;
    const Clock::time_point deadline = waiting.m_arrived + m_policy.longestWait;
    forgetOldFailures(pair, now);
    forgetOldFailures(client, now);
    // Worked out anew at each look, since failures of the pair or client may have moved the start
    // meanwhile; only the account's part is fixed.
    const Clock::time_point start = startOf(pair, client, waiting.m_accountFrom);
    const bool room =
        hasRoom(pair, m_policy.failuresBeforeWait) && hasRoom(client, m_policy.clientFailuresBeforeWait);
    // Decided when it can start, when the throttle is released, when its time is up, or at once
    // when the start lies past the deadline, as waiting could not help then.
    if ((room && start <= now) || m_released || now >= deadline || start > deadline) {
        Key* const keys[] = {waiting.m_pair, waiting.m_client, waiting.m_account};
        stopWaiting(waiting);
        // Release and deadline only force a decision: an attempt with room whose start has come is
        // still admitted.
        if (!room || start > now) {
            look.attempt.reset(new Attempt(nullptr, nullptr, nullptr, nullptr, now - waiting.m_arrived));
            return look;
        }
        // The account's running count limits nothing; it keeps the entry in the map while the
        // Attempt points to it.
        for (Key* key : keys) {
            ++key->running;
        }
        look.attempt.reset(new Attempt(this, keys[0], keys[1], keys[2], now - waiting.m_arrived));
        return look;
    }
    // A start still ahead gives the time to look again. When only room is missing no such time is
    // known, so the deadline is given and the end of a running attempt wakes the waiter sooner.
    look.lookAgain = start > now ? std::min(start, deadline) : deadline;
    return look;
}

void LoginThrottle::stopWaiting(Waiting& waiting)
{
    for (Key* key : {waiting.m_pair, waiting.m_client, waiting.m_account}) {
        --key->waiting;
    }
    // Marks the attempt as decided, so its destructor does not lower the counts a second time.
    waiting.m_throttle = nullptr;
}

void LoginThrottle::changed()
{
    // All are woken because the waiters have different keys: a single one woken might not be the
    // one that can now start.
    m_changed.notify_all();
    http::RequestParking::wakeChannel(CHANNEL);
}

// User and address: the login hands the request's own pair, each by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
LoginThrottle::Clock::duration LoginThrottle::waitBefore(const std::string& user, const std::string& address)
{
    const std::string account = accountKey(user);
    const std::string client = addressKey(address);
    const std::string pairKey = pairName(account, hostKey(address));
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Clock::time_point now = m_now();
    // Stands in for keys not found, so that asking adds no entries to the maps.
    const Key none;
    Key* keys[] = {found(m_pairs, pairKey), found(m_clients, client), found(m_accounts, account)};
    for (Key* key : keys) {
        if (key != nullptr) {
            forgetOldFailures(*key, now);
        }
    }
    const Clock::time_point start = startOf(keys[0] ? *keys[0] : none, keys[1] ? *keys[1] : none,
                                            keys[2] ? accountStart(*keys[2]) : Clock::time_point());
    // A start already past, or none at all, gives zero instead of a negative wait.
    return std::max<Clock::duration>(start - now, Clock::duration::zero());
}

void LoginThrottle::end(Key& pair, Key& client, Key& account, Verdict verdict)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point now = m_now();
        for (Key* key : {&pair, &client, &account}) {
            --key->running;
        }
        if (verdict == Verdict::Refused || verdict == Verdict::RefusedBeforeCheck) {
            // Old failures go first: a stale count at the threshold would keep this failure from
            // the client.
            forgetOldFailures(pair, now);
            // The client counts what its pairs let through without a wait.
            if (pair.failures < m_policy.failuresBeforeWait) {
                // Must come before the pair counts this failure. With a threshold of 5, the pair's
                // first five failures reach the client too; the sixth finds 5 and stays with the
                // pair.
                countFailure(client, m_policy.clientFailuresBeforeWait, now);
            }
            countFailure(pair, m_policy.failuresBeforeWait, now);
            if (verdict == Verdict::Refused) {
                countFailure(account, m_policy.accountFailuresBeforeWait, now);
            }
        } else if (verdict == Verdict::Accepted) {
            // The client keeps its failures, so it cannot wipe out guesses at many accounts by
            // logging in to one of its own.
            for (Key* key : {&pair, &account}) {
                key->failures = 0;
                key->notBefore = Clock::time_point();
            }
        }
    }
    changed();
}

void LoginThrottle::release()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Stays set until restart; the waiters woken below then find themselves decided at their
        // next look.
        m_released = true;
    }
    changed();
}

void LoginThrottle::restart(const Policy& policy)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_policy = policy;
        m_released = false;
        for (Keys* keys : {&m_pairs, &m_clients, &m_accounts}) {
            for (auto key = keys->begin(); key != keys->end();) {
                // Entries in use stay, with their failures, because running and waiting attempts
                // point to them.
                key =
                    key->second.running == 0 && key->second.waiting == 0 ? keys->erase(key) : std::next(key);
            }
        }
    }
    m_changed.notify_all();
}

unsigned int LoginThrottle::waitingAttempts()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    unsigned int waiting = 0;
    // Each waiting attempt counts once under exactly one account; adding the other two maps would
    // count it three times.
    for (const auto& key : m_accounts) {
        waiting += key.second.waiting;
    }
    return waiting;
}

LoginThrottle::Key& LoginThrottle::keyOf(Keys& keys, const std::string& name, Clock::time_point now)
{
    auto found = keys.find(name);
    if (found != keys.end()) {
        return found->second;
    }
    if (keys.size() >= MOST_KEYS) {
        prune(keys, now);
    }
    // A new entry starts with no failures. Entries in use cannot be pruned, so the map may pass
    // the bound while attempts hold them.
    return keys[name];
}

LoginThrottle::Key* LoginThrottle::found(Keys& keys, const std::string& name)
{
    auto key = keys.find(name);
    return key == keys.end() ? nullptr : &key->second;
}

void LoginThrottle::prune(Keys& keys, Clock::time_point now)
{
    auto idle = [](const Key& key) { return key.running == 0 && key.waiting == 0; };
    for (auto key = keys.begin(); key != keys.end();) {
        forgetOldFailures(key->second, now);
        // Erasing returns the next entry, so the loop steps forward only when it keeps one.
        key = idle(key->second) && key->second.failures == 0 ? keys.erase(key) : std::next(key);
    }
    if (keys.size() < MOST_KEYS) {
        return;
    }
    // Nothing could be dropped freely, so one idle key goes: the one whose last failure is longest
    // ago, as its window would end soonest.
    auto oldest = keys.end();
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        if (idle(key->second) &&
            (oldest == keys.end() || key->second.lastFailure < oldest->second.lastFailure)) {
            oldest = key;
        }
    }
    if (oldest != keys.end()) {
        keys.erase(oldest);
    }
}

void LoginThrottle::forgetOldFailures(Key& key, Clock::time_point now) const
{
    // The window runs from the last failure, not the first. With 5 minutes, failures at minute 0
    // and minute 4 count as two, and both are forgotten at minute 9.
    if (key.failures > 0 && now - key.lastFailure >= m_policy.window) {
        key.failures = 0;
        key.notBefore = Clock::time_point();
    }
}

void LoginThrottle::countFailure(Key& key, unsigned int failuresBeforeWait, Clock::time_point now) const
{
    forgetOldFailures(key, now);
    ++key.failures;
    key.lastFailure = now;
    if (key.failures >= failuresBeforeWait) {
        // Pairs and clients start by this time. For an account it is set too but not read:
        // accountStart goes by the last failure.
        key.notBefore = now + waitAfter(key.failures, failuresBeforeWait);
    }
}

bool LoginThrottle::hasRoom(const Key& key, unsigned int failuresBeforeWait) const
{
    // At the threshold the limit drops to one. Attempts already running go on, but a new one has
    // to wait until none is left.
    return key.running < (key.failures >= failuresBeforeWait ? 1u : m_policy.attemptsAtOnce);
}

LoginThrottle::Clock::time_point LoginThrottle::earliestStart(const Key& key,
                                                              unsigned int failuresBeforeWait) const
{
    // The default time point stands for no wait, as any real start wins over it in startOf.
    return key.failures >= failuresBeforeWait ? key.notBefore : Clock::time_point();
}

LoginThrottle::Clock::time_point LoginThrottle::accountStart(const Key& account) const
{
    // The wait is fixed and does not double, so failures caused by others delay the account's
    // owner only by accountWait from the last one.
    return account.failures >= m_policy.accountFailuresBeforeWait ? account.lastFailure + m_policy.accountWait
                                                                  : Clock::time_point();
}

LoginThrottle::Clock::time_point LoginThrottle::startOf(const Key& pair, const Key& client,
                                                        Clock::time_point account) const
{
    // The waits overlap and are not added up: an account start in 2 seconds and a pair start in 8
    // give 8.
    return std::max({account, earliestStart(pair, m_policy.failuresBeforeWait),
                     earliestStart(client, m_policy.clientFailuresBeforeWait)});
}

LoginThrottle::Clock::duration LoginThrottle::waitAfter(unsigned int failures,
                                                        unsigned int failuresBeforeWait) const
{
    Clock::duration wait = m_policy.firstWait;
    // Needs failures at or above the threshold, or the unsigned difference would wrap;
    // countFailure tests that first. With the defaults, 5 failures give 1 second, 6 give 2, and 11
    // reach 64, cut to 60 below. Stopping at longestWait also keeps the doubling from overflowing.
    for (unsigned int more = failures - failuresBeforeWait; more > 0 && wait < m_policy.longestWait; --more) {
        wait *= 2;
    }
    return std::min<Clock::duration>(wait, m_policy.longestWait);
}

std::string LoginThrottle::accountKey(const std::string& user)
{
    std::string key;
    bool blank = false;
    for (const char c : utils::foldName(user)) {
        // The cast matters: bytes of non-ASCII letters can be negative as char, which isspace does
        // not accept.
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        // A blank is written only once another character follows, so "  a   b " becomes "a b":
        // outer blanks vanish and inner runs shrink to one.
        if (blank && !key.empty()) {
            key += ' ';
        }
        blank = false;
        key += c;
    }
    return key;
}

std::string LoginThrottle::addressKey(const std::string& address)
{
    // One holder of a /64 network chooses freely among its addresses.
    return addressText(address, true);
}

std::string LoginThrottle::hostKey(const std::string& address)
{
    // For IPv4 this equals addressKey; the two differ only for IPv6 addresses that are not mapped
    // ones.
    return addressText(address, false);
}

} // namespace auth
} // namespace plugins
