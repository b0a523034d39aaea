#pragma once

// How many long polls of the event resource wait at the same time. A poll
// holds a connection in the front web server and one here for up to the
// longest wait (parked, or on its thread when it cannot park: a batch's), so
// without a bound one session could hold as many as it sends polls. A
// session holds at most `perSession` polls at once, and the polls of the web
// front's requests (every poll from outside, parked or batched; not the
// monitor's own, which runs on a thread of its own: `holdsRequestThread`
// tells them apart) hold at most `requestThreads` together. A poll that is
// not admitted is answered at once by its caller.

#include "hubrex_export.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace http {
class SessionID;
}

namespace plugins {

struct PollLimits {
    std::size_t perSession;
    std::size_t requestThreads;
};

class HUBREX_EXPORT PollAdmission {
public:
    // An admitted poll's place, given back when the ticket goes; an empty
    // ticket (false) stands for a poll that was not admitted.
    class HUBREX_EXPORT Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& other) noexcept;
        // Gives this ticket's place back and takes the other's.
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();
        explicit operator bool() const { return m_admission != nullptr; }

    private:
        friend class PollAdmission;
        Ticket(PollAdmission* admission, std::string session, bool holdsRequestThread);

        PollAdmission* m_admission = nullptr;
        std::string m_session;
        bool m_holdsRequestThread = false;
    };

    PollAdmission() = default;
    PollAdmission(const PollAdmission&) = delete;
    PollAdmission& operator=(const PollAdmission&) = delete;

    // Admits the session's poll unless the session already holds
    // `limits.perSession` polls, or the poll holds a request thread and
    // `limits.requestThreads` such polls wait.
    Ticket admit(const http::SessionID& session, bool holdsRequestThread, const PollLimits& limits);

    // The session's admitted polls, and all admitted polls on request threads.
    std::size_t waiting(const http::SessionID& session) const;
    std::size_t waitingOnRequestThreads() const;

private:
    void release(const std::string& session, bool holdsRequestThread);

    mutable std::mutex m_mutex;
    std::map<std::string, std::size_t> m_sessions;
    std::size_t m_requestThreads = 0;
};

} // namespace plugins
