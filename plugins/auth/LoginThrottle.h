#pragma once

// Slows password guessing down on the client that guesses, never on a client
// that has not failed. Every login attempt is admitted by the process's
// throttle before its credentials are checked. Failures are counted under
// three keys, the account being the user name folded as a directory compares
// names (compatibility forms, letter case, blanks) and the client its
// address (REMOTE_ADDR):
//
// - the account from the client's whole address (the pair): every failure
//   of that host for the account, so that guesses from one host of an IPv6
//   network hold up no other host of it;
// - the client, an IPv6 one by its /64 network (whose holder chooses freely
//   among its addresses): the failures its pairs let through before they
//   waited, so that a client spreading its guesses over many accounts, or
//   over the addresses of its network, waits too, while one guessing at one
//   account holds up no other user of its address (a NAT, a proxy);
// - the account, from every client: a refused credential check only.
//
// - A refused credential check counts against all three; a refusal before
//   any check (a name or password that no logon service takes) against the
//   pair and the client only. A key forgets its failures once none came for
//   `window`. An accepted check clears the pair's and the account's failures
//   (not the client's).
// - From `failuresBeforeWait` failures of a pair (`clientFailuresBeforeWait`
//   of a client) on, its next attempt starts no sooner than `firstWait` after
//   its last failure, the wait doubling with every further failure up to
//   `longestWait`, and its attempts run one at a time; other pairs and
//   clients run up to `attemptsAtOnce` at once. An attempt that cannot start
//   within `longestWait`, or finds `waitingPerKey` attempts already waiting on
//   its pair or its client, is refused without a check.
// - From `accountFailuresBeforeWait` failures of an account on, its attempts,
//   from every client, start no sooner than `accountWait` after the
//   account's last failure as it was when the attempt came: later failures
//   never push that start, and the account alone never refuses an attempt.
// - An attempt waits here, before any credential check, so it holds no logon
//   transaction; attempts under other keys do not wait for it.
// - An attempt can also wait without a thread: `wait` counts it as waiting
//   on its keys, and each `look` admits it, refuses it or tells when to look
//   again (sooner when an attempt ends or the throttle is released: then
//   the throttle wakes its parking channel, CHANNEL). `admit` is a wait
//   looked at until it is decided.
//
//     auth::LoginThrottle::Attempt attempt = auth::LoginThrottle::process().admit(user, address);
//     if (!attempt.admitted()) { ...refuse... }
//     ... check the credentials ...
//     accepted ? attempt.accepted() : attempt.refused();

#include "hubrex_export.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace plugins {
namespace auth {

class HUBREX_EXPORT LoginThrottle {
    struct Key;

public:
    using Clock = std::chrono::steady_clock;
    // The time the throttle goes by (the steady clock; a clock of their own in tests).
    using Now = std::function<Clock::time_point()>;

    struct Policy {
        unsigned int failuresBeforeWait = 5;
        unsigned int clientFailuresBeforeWait = 20;
        std::chrono::milliseconds window = std::chrono::minutes(5);
        std::chrono::milliseconds firstWait = std::chrono::seconds(1);
        std::chrono::milliseconds longestWait = std::chrono::minutes(1);
        unsigned int attemptsAtOnce = 4;
        unsigned int waitingPerKey = 8;
        unsigned int accountFailuresBeforeWait = 5;
        std::chrono::milliseconds accountWait = std::chrono::seconds(2);
    };

    enum class Verdict { None, Accepted, Refused, RefusedBeforeCheck };

    // One admitted or refused attempt. An admitted attempt that ends without
    // a verdict (the request failed before one) counts neither way.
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
        // Refused without a check: the name or the password is no text a
        // logon service takes.
        void refusedBeforeCheck();

    private:
        friend class LoginThrottle;
        Attempt(LoginThrottle* throttle, Key* pair, Key* client, Key* account, Clock::duration waited);
        void end(Verdict verdict);

        LoginThrottle* m_throttle;
        Key* m_pair;
        Key* m_client;
        Key* m_account;
        Clock::duration m_waited;
        bool m_admitted;
        Verdict m_verdict = Verdict::None;
    };

    // An attempt that waits to be admitted, counted as waiting on its keys
    // until a look decides it or it goes.
    class HUBREX_EXPORT Waiting {
    public:
        Waiting(Waiting&& other) noexcept;
        Waiting& operator=(Waiting&&) = delete;
        Waiting(const Waiting&) = delete;
        ~Waiting();

    private:
        friend class LoginThrottle;
        Waiting(LoginThrottle* throttle, Key* pair, Key* client, Key* account, Clock::time_point arrived,
                Clock::time_point accountFrom);

        LoginThrottle* m_throttle; // null: refused as it came, or decided
        Key* m_pair;
        Key* m_client;
        Key* m_account;
        Clock::time_point m_arrived;
        Clock::time_point m_accountFrom;
        bool m_looked = false;
    };
    // What a look at a waiting attempt found: the attempt, admitted or
    // refused, or (null) the time by which to look again.
    struct Look {
        std::unique_ptr<Attempt> attempt;
        Clock::time_point lookAgain;
    };

    // The parking channel (http/RequestParking.h) woken when an attempt
    // ends or the throttle is released.
    static const char* const CHANNEL;

    LoginThrottle();
    explicit LoginThrottle(const Policy& policy, Now now = Clock::now);
    ~LoginThrottle();
    LoginThrottle(const LoginThrottle&) = delete;
    LoginThrottle& operator=(const LoginThrottle&) = delete;

    // The throttle of the login resource.
    static LoginThrottle& process();

    // Waits as the keys ask, then admits the attempt or refuses it.
    Attempt admit(const std::string& user, const std::string& address);
    // The attempt as it comes, waiting (or refused at its first look).
    Waiting wait(const std::string& user, const std::string& address);
    // Waits until the waiting attempt is decided.
    Attempt admit(Waiting waiting);
    // Admits or refuses the waiting attempt if its keys let it start or its
    // time is over; otherwise when to look again.
    Look look(Waiting& waiting);
    // How long an attempt of the user from the address that came now would
    // wait for the failures counted, attempts running aside (tests).
    Clock::duration waitBefore(const std::string& user, const std::string& address);

    // Refuses the attempts waiting now and, from now on, every attempt that
    // would have to wait: the server is stopping.
    void release();
    // Forgets every key that no attempt holds and takes the policy (tests).
    void restart(const Policy& policy);
    // How many attempts wait now (tests).
    unsigned int waitingAttempts();

    // The keys an attempt is counted under: the account, the client (an IPv6
    // address by its /64 network) and the host of the pair (the whole
    // address; an IPv4-mapped IPv6 address is its IPv4 address in both).
    static std::string accountKey(const std::string& user);
    static std::string addressKey(const std::string& address);
    static std::string hostKey(const std::string& address);

private:
    // What the throttle knows of one pair, client or account.
    struct Key {
        unsigned int failures = 0;
        Clock::time_point lastFailure;
        Clock::time_point notBefore;
        unsigned int running = 0;
        unsigned int waiting = 0;
    };
    using Keys = std::unordered_map<std::string, Key>;

    Key& keyOf(Keys& keys, const std::string& name, Clock::time_point now);
    static Key* found(Keys& keys, const std::string& name);
    void prune(Keys& keys, Clock::time_point now);
    void forgetOldFailures(Key& key, Clock::time_point now) const;
    void countFailure(Key& key, unsigned int failuresBeforeWait, Clock::time_point now) const;
    bool hasRoom(const Key& key, unsigned int failuresBeforeWait) const;
    Clock::time_point earliestStart(const Key& key, unsigned int failuresBeforeWait) const;
    Clock::time_point accountStart(const Key& account) const;
    Clock::time_point startOf(const Key& pair, const Key& client, Clock::time_point account) const;
    Clock::duration waitAfter(unsigned int failures, unsigned int failuresBeforeWait) const;
    void end(Key& pair, Key& client, Key& account, Verdict verdict);
    // Under the mutex: the look of `look`.
    Look lookLocked(Waiting& waiting);
    // Under the mutex: the waiting attempt no longer waits.
    void stopWaiting(Waiting& waiting);
    // Wakes the threads that wait in admit and the parked attempts.
    void changed();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Policy m_policy;
    Now m_now;
    Keys m_pairs;
    Keys m_clients;
    Keys m_accounts;
    bool m_released = false;
};

} // namespace auth
} // namespace plugins
