/*
 * Counts the long polls in progress, by session and over request threads, and hands each admitted
 * one a movable ticket. admit checks both limits and raises the counts in one locked step;
 * destroying a ticket, or moving another into it, calls release, which lowers them. The ticket
 * carries the session text and thread flag it was admitted with, so release undoes what admit did.
 * It keeps a plain pointer to its PollAdmission, which must outlive it.
 */
#include "plugins/event/PollAdmission.h"

#include "http/SessionID.h"

#include <utility>

namespace plugins {

PollAdmission::Ticket::Ticket(PollAdmission* admission, std::string session, bool holdsRequestThread)
    : m_admission(admission), m_session(std::move(session)), m_holdsRequestThread(holdsRequestThread)
{
}

PollAdmission::Ticket::Ticket(Ticket&& other) noexcept
    : m_admission(other.m_admission), m_session(std::move(other.m_session)),
      m_holdsRequestThread(other.m_holdsRequestThread)
{
    // Empties the source; otherwise both destructors would release the same place.
    other.m_admission = nullptr;
}

PollAdmission::Ticket& PollAdmission::Ticket::operator=(Ticket&& other) noexcept
{
    // A self-move would otherwise give the place back and leave the ticket empty.
    if (this != &other) {
        if (m_admission != nullptr) {
            m_admission->release(m_session, m_holdsRequestThread);
        }
        m_admission = other.m_admission;
        m_session = std::move(other.m_session);
        m_holdsRequestThread = other.m_holdsRequestThread;
        other.m_admission = nullptr;
    }
    return *this;
}

PollAdmission::Ticket::~Ticket()
{
    if (m_admission != nullptr) {
        m_admission->release(m_session, m_holdsRequestThread);
    }
}

PollAdmission::Ticket PollAdmission::admit(const http::SessionID& session, bool holdsRequestThread,
                                           const PollLimits& limits)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    auto held = m_sessions.find(session.to_string());
    const std::size_t sessionPolls = held == m_sessions.end() ? 0 : held->second;
    // Tested before an entry is made, so a refused poll leaves no trace in the map. With
    // perSession at 2, a third poll is refused while two are held; a limit of 0 refuses the first.
    if (sessionPolls >= limits.perSession ||
        (holdsRequestThread && m_requestThreads >= limits.requestThreads)) {
        return Ticket();
    }
    if (held == m_sessions.end()) {
        held = m_sessions.emplace(session.to_string(), 0).first;
    }
    ++held->second;
    if (holdsRequestThread) {
        ++m_requestThreads;
    }
    return Ticket(this, session.to_string(), holdsRequestThread);
}

void PollAdmission::release(const std::string& session, bool holdsRequestThread)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    auto held = m_sessions.find(session);
    // Erasing at zero keeps the map from growing with sessions that no longer poll.
    if (held != m_sessions.end() && --held->second == 0) {
        m_sessions.erase(held);
    }
    if (holdsRequestThread) {
        --m_requestThreads;
    }
}

std::size_t PollAdmission::waiting(const http::SessionID& session) const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    auto held = m_sessions.find(session.to_string());
    return held == m_sessions.end() ? 0 : held->second;
}

std::size_t PollAdmission::waitingOnRequestThreads() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_requestThreads;
}

} // namespace plugins
