/*
 * Plans an event-log download backwards: the constructor sizes it, then start, takes and advance
 * repeat until more is false.
 */
#include "plugins/core/eventmonitoring/EventLogDownloadWalk.h"

namespace plugins {
namespace eventhistory {

// Newest, clear and count: one controller's sequence window, from one read.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
DownloadWalk::DownloadWalk(std::uint32_t newest, std::uint32_t clear, std::int64_t downloadCount)
{
    const std::int64_t n = newest;
    const std::int64_t c = clear;
    // Newest 1000, clear 100, count 150: 150 wanted, full blocks start at 936, 872, then 850 for
    // the last 22.
    m_wanted = n - downloadCount > c ? downloadCount : n - c;
    m_start = m_wanted >= BLOCK ? n - BLOCK : n - m_wanted;
    // The difference would be 0 and nothing read; 1 allows one block.
    if (c == n) {
        m_wanted = 1;
    }
}

bool DownloadWalk::takes(std::uint32_t sequence) const
{
    return m_previousStart < 0 || static_cast<std::int64_t>(sequence) < m_previousStart;
}

void DownloadWalk::advance(std::int64_t returned)
{
    if (returned <= 0) {
        m_wanted = 0;
        return;
    }
    m_previousStart = m_start;
    m_wanted -= returned;
    m_start -= m_wanted >= BLOCK ? BLOCK : m_wanted;
}

} // namespace eventhistory
} // namespace plugins
