#pragma once

// Slows password guessing down: every login attempt is admitted by the
// process's throttle before its credentials are checked, under two keys, the
// account (the user name as typed, letter case and blanks folded) and the
// client's address (REMOTE_ADDR; an IPv6 address by its /64 network).
//
// - A refused credential check counts one failure against both keys; a key
//   forgets its failures once none came for `window`. An accepted check
//   clears the account's failures (not the address's).
// - From `failuresBeforeWait` failures on, a key is throttled: its next
//   attempt starts no sooner than `firstWait` after the last failure, the
//   wait doubling with every further failure up to `longestWait`, and its
//   attempts run one at a time. Other keys run up to `attemptsAtOnce` at once.
// - An attempt waits here, before any credential check, so it holds no logon
//   transaction; attempts under other keys do not wait for it. An attempt
//   that cannot start within `longestWait`, or finds `waitingPerKey` attempts
//   already waiting on one of its keys, is refused without a check.
//
//     auth::LoginThrottle::Attempt attempt = auth::LoginThrottle::process().admit(user, address);
//     if (!attempt.admitted()) { ...refuse... }
//     ... check the credentials ...
//     accepted ? attempt.accepted() : attempt.refused();

#include "hubrex_export.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace plugins {
namespace auth {

class HUBREX_EXPORT LoginThrottle {
    struct Key;

public:
    using Clock = std::chrono::steady_clock;

    struct Policy {
        unsigned int failuresBeforeWait = 5;
        std::chrono::milliseconds window = std::chrono::minutes(5);
        std::chrono::milliseconds firstWait = std::chrono::seconds(1);
        std::chrono::milliseconds longestWait = std::chrono::minutes(1);
        unsigned int attemptsAtOnce = 4;
        unsigned int waitingPerKey = 8;
    };

    enum class Verdict { None, Accepted, Refused };

    // One admitted or refused attempt. An admitted attempt that ends without
    // `accepted` or `refused` (the request failed before a verdict) counts
    // neither way.
    class HUBREX_EXPORT Attempt {
    public:
        Attempt(Attempt&& other) noexcept;
        Attempt& operator=(Attempt&&) = delete;
        Attempt(const Attempt&) = delete;
        ~Attempt();

        bool admitted() const { return m_admitted; }
        // How long the attempt waited before it was admitted or refused.
        Clock::duration waited() const { return m_waited; }
        // The credential check's verdict, once given.
        Verdict verdict() const { return m_verdict; }
        void accepted();
        void refused();

    private:
        friend class LoginThrottle;
        Attempt(LoginThrottle* throttle, Key* account, Key* address, Clock::duration waited);
        void end(Verdict verdict);

        LoginThrottle* m_throttle;
        Key* m_account;
        Key* m_address;
        Clock::duration m_waited;
        bool m_admitted;
        Verdict m_verdict = Verdict::None;
    };

    LoginThrottle();
    explicit LoginThrottle(const Policy& policy);
    ~LoginThrottle();
    LoginThrottle(const LoginThrottle&) = delete;
    LoginThrottle& operator=(const LoginThrottle&) = delete;

    // The throttle of the login resource.
    static LoginThrottle& process();

    // Waits as the keys ask, then admits the attempt or refuses it.
    Attempt admit(const std::string& user, const std::string& address);

    // Refuses the attempts waiting now and, from now on, every attempt that
    // would have to wait: the server is stopping.
    void release();
    // Forgets every key that no attempt holds and takes the policy (tests).
    void restart(const Policy& policy);
    // How many attempts wait now (tests).
    unsigned int waitingAttempts();

    // The keys an attempt is counted under.
    static std::string accountKey(const std::string& user);
    static std::string addressKey(const std::string& address);

private:
    // What the throttle knows of one account or address.
    struct Key {
        unsigned int failures = 0;
        Clock::time_point lastFailure;
        Clock::time_point notBefore;
        unsigned int running = 0;
        unsigned int waiting = 0;
    };
    using Keys = std::unordered_map<std::string, Key>;

    Key& keyOf(Keys& keys, const std::string& name, Clock::time_point now);
    void prune(Keys& keys, Clock::time_point now);
    void forgetOldFailures(Key& key, Clock::time_point now) const;
    bool throttled(const Key& key) const;
    bool hasRoom(const Key& key) const;
    Clock::time_point earliestStart(const Key& key) const;
    Clock::duration waitAfter(unsigned int failures) const;
    void end(Key& account, Key& address, Verdict verdict);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Policy m_policy;
    Keys m_accounts;
    Keys m_addresses;
    bool m_released = false;
};

} // namespace auth
} // namespace plugins
