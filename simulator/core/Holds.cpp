/*
 * Counts matching requests against the stored holds and parks their callers until a release. take
 * hands out the current release count as a ticket, and wait sleeps until that count has moved on.
 * One mutex guards the holds and both counters.
 */
#include "simulator/core/Holds.h"

namespace drovexsim {

void HoldList::add(const Fault& match)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holds.push_back(match);
}

bool HoldList::take(const Request& req, std::uint64_t& ticket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool held = false;
    for (Fault& hold : m_holds) {
        // Every matching hold counts the call, as faults do.
        if (hold.matches(req) && hold.fails()) {
            held = true;
        }
    }
    if (held) {
        // A release that comes between take and wait already changes the count, so wait returns at
        // once, e.g. ticket 4 against 5 releases.
        ticket = m_releases;
        ++m_waiting;
    }
    return held;
}

void HoldList::wait(std::uint64_t ticket)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_released.wait(lock, [this, ticket] { return m_releases != ticket; });
    // Callers leave the count as they wake, so it can stay above zero shortly after release
    // returns.
    --m_waiting;
}

void HoldList::release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holds.clear();
        ++m_releases;
    }
    m_released.notify_all();
}

std::size_t HoldList::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting;
}

std::string HoldList::list() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    for (std::size_t i = 0; i < m_holds.size(); ++i) {
        out += std::to_string(i) + " " + m_holds[i].describe() + "\n";
    }
    return out + "waiting=" + std::to_string(m_waiting) + "\n";
}

} // namespace drovexsim
