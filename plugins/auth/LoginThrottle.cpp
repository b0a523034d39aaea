#include "plugins/auth/LoginThrottle.h"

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

} // namespace

LoginThrottle::Attempt::Attempt(LoginThrottle* throttle, Key* account, Key* address, Clock::duration waited)
    : m_throttle(throttle), m_account(account), m_address(address), m_waited(waited),
      m_admitted(throttle != nullptr)
{
}

LoginThrottle::Attempt::Attempt(Attempt&& other) noexcept
    : m_throttle(other.m_throttle), m_account(other.m_account), m_address(other.m_address),
      m_waited(other.m_waited), m_admitted(other.m_admitted), m_verdict(other.m_verdict)
{
    other.m_throttle = nullptr;
}

LoginThrottle::Attempt::~Attempt()
{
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

void LoginThrottle::Attempt::end(Verdict verdict)
{
    if (m_throttle == nullptr) {
        return;
    }
    LoginThrottle* throttle = m_throttle;
    m_throttle = nullptr;
    m_verdict = verdict;
    throttle->end(*m_account, *m_address, verdict);
}

LoginThrottle::LoginThrottle() = default;

LoginThrottle::LoginThrottle(const Policy& policy) : m_policy(policy) {}

LoginThrottle::~LoginThrottle() = default;

LoginThrottle& LoginThrottle::process()
{
    static LoginThrottle throttle;
    return throttle;
}

LoginThrottle::Attempt LoginThrottle::admit(const std::string& user, const std::string& address)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const Clock::time_point arrived = Clock::now();
    const Clock::time_point deadline = arrived + m_policy.longestWait;
    Key& account = keyOf(m_accounts, accountKey(user), arrived);
    Key& from = keyOf(m_addresses, addressKey(address), arrived);
    if (account.waiting >= m_policy.waitingPerKey || from.waiting >= m_policy.waitingPerKey) {
        return Attempt(nullptr, nullptr, nullptr, Clock::duration::zero());
    }
    ++account.waiting;
    ++from.waiting;
    for (bool first = true;; first = false) {
        // An attempt that need not wait waited nothing.
        const Clock::time_point now = first ? arrived : Clock::now();
        forgetOldFailures(account, now);
        forgetOldFailures(from, now);
        const Clock::time_point start = std::max(earliestStart(account), earliestStart(from));
        const bool room = hasRoom(account) && hasRoom(from);
        if ((room && start <= now) || m_released || now >= deadline || start > deadline) {
            --account.waiting;
            --from.waiting;
            if (!room || start > now) {
                return Attempt(nullptr, nullptr, nullptr, now - arrived);
            }
            ++account.running;
            ++from.running;
            return Attempt(this, &account, &from, now - arrived);
        }
        m_changed.wait_until(lock, start > now ? std::min(start, deadline) : deadline);
    }
}

void LoginThrottle::end(Key& account, Key& address, Verdict verdict)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point now = Clock::now();
        --account.running;
        --address.running;
        if (verdict == Verdict::Refused) {
            for (Key* key : {&account, &address}) {
                forgetOldFailures(*key, now);
                ++key->failures;
                key->lastFailure = now;
                if (throttled(*key)) {
                    key->notBefore = now + waitAfter(key->failures);
                }
            }
        } else if (verdict == Verdict::Accepted) {
            account.failures = 0;
            account.notBefore = Clock::time_point();
        }
    }
    m_changed.notify_all();
}

void LoginThrottle::release()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

void LoginThrottle::restart(const Policy& policy)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_policy = policy;
        m_released = false;
        for (Keys* keys : {&m_accounts, &m_addresses}) {
            for (auto key = keys->begin(); key != keys->end();) {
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
    return keys[name];
}

void LoginThrottle::prune(Keys& keys, Clock::time_point now)
{
    auto idle = [](const Key& key) { return key.running == 0 && key.waiting == 0; };
    for (auto key = keys.begin(); key != keys.end();) {
        forgetOldFailures(key->second, now);
        key = idle(key->second) && key->second.failures == 0 ? keys.erase(key) : std::next(key);
    }
    if (keys.size() < MOST_KEYS) {
        return;
    }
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
    if (key.failures > 0 && now - key.lastFailure >= m_policy.window) {
        key.failures = 0;
        key.notBefore = Clock::time_point();
    }
}

bool LoginThrottle::throttled(const Key& key) const
{
    return key.failures >= m_policy.failuresBeforeWait;
}

bool LoginThrottle::hasRoom(const Key& key) const
{
    return key.running < (throttled(key) ? 1u : m_policy.attemptsAtOnce);
}

LoginThrottle::Clock::time_point LoginThrottle::earliestStart(const Key& key) const
{
    return throttled(key) ? key.notBefore : Clock::time_point();
}

LoginThrottle::Clock::duration LoginThrottle::waitAfter(unsigned int failures) const
{
    Clock::duration wait = m_policy.firstWait;
    for (unsigned int more = failures - m_policy.failuresBeforeWait; more > 0 && wait < m_policy.longestWait;
         --more) {
        wait *= 2;
    }
    return std::min<Clock::duration>(wait, m_policy.longestWait);
}

std::string LoginThrottle::accountKey(const std::string& user)
{
    std::string key;
    bool blank = false;
    for (const char c : user) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        if (blank && !key.empty()) {
            key += ' ';
        }
        blank = false;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

std::string LoginThrottle::addressKey(const std::string& address)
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
        std::memcpy(&v4, &v6.s6_addr[12], sizeof v4);
        return ::inet_ntop(AF_INET, &v4, text, sizeof text);
    }
    // One holder of a /64 network chooses freely among its addresses.
    std::memset(&v6.s6_addr[8], 0, 8);
    return std::string(::inet_ntop(AF_INET6, &v6, text, sizeof text)) + "/64";
}

} // namespace auth
} // namespace plugins
