#pragma once

// The time by which the logon that the calling thread runs must be decided.
// A login sets it for its thread while it runs; the logon services below it
// (PamLogon) wait for a place and run their check only until then, and note
// when they could not decide: no place was free in time, too many logons
// already waited for one, or the check had not ended at the deadline. The
// login then answers that the server is busy: it neither counts the attempt
// as a refusal nor makes a session.
//
//     utils::LogonDeadline deadline(std::chrono::steady_clock::now() + std::chrono::seconds(80));
//     ... check the credentials ...
//     if (deadline.undecided() || deadline.passed()) { ...answer busy, no session... }
//
// A logon service that decided in time leaves nothing here: its refusal is
// a refusal.

#include "utility_export.h"

#include <chrono>

namespace utils {

class UTILITY_EXPORT LogonDeadline {
public:
    using Clock = std::chrono::steady_clock;

    // Sets the calling thread's deadline until the object goes (scopes nest;
    // the inner one holds while it lives).
    explicit LogonDeadline(Clock::time_point at);
    ~LogonDeadline();
    LogonDeadline(const LogonDeadline&) = delete;
    LogonDeadline& operator=(const LogonDeadline&) = delete;

    Clock::time_point at() const { return m_at; }
    bool passed() const { return Clock::now() >= m_at; }
    // A logon service could not decide the logon of this scope.
    bool undecided() const { return m_undecided; }

    // The calling thread's innermost scope, or null.
    static const LogonDeadline* innermost();
    // The calling thread's deadline, or Clock::time_point::max() without one.
    static Clock::time_point current();
    // From a logon service: the logon of the calling thread's scope (if any)
    // was not decided.
    static void noteUndecided();

private:
    Clock::time_point m_at;
    bool m_undecided = false;
    LogonDeadline* m_outer;
};

} // namespace utils
