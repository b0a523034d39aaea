/*
 * Holds waiting requests in a list that one thread serves. park, wake and stop change the list,
 * the counters or the flags under m_mutex and notify m_changed. run then moves the due entries
 * out, resumes them without the mutex, and puts back those that wait again. Threads in
 * waitUntilEmpty sleep on the same condition variable, so notify_all is used throughout.
 */
#include "launcher/ParkedRequests.h"

#include "utils/Logger.h"
#include "utils/Thread.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace launcher {

ParkedRequests::Request::~Request() = default;

ParkedRequests::ParkedRequests(RunAgain runAgain) : m_runAgain(std::move(runAgain)) {}

ParkedRequests::~ParkedRequests()
{
    std::unique_ptr<utils::Thread> thread;
    {
        // The thread is taken out under the mutex but joined without it, as run needs the mutex to
        // see m_ending and return.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_ending = true;
        thread = std::move(m_thread);
    }
    m_changed.notify_all();
    if (thread) {
        thread->join();
    }
    if (!m_entries.empty()) {
        utils::formatted_log_t(utils::WARNING, "%1% parked requests end unanswered") % m_entries.size();
    }
    m_entries.clear();
}

void ParkedRequests::park(std::unique_ptr<Request> request, Parked parked)
{
    Entry entry{std::move(request), std::move(parked), false};
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_ending) {
            try {
                // Checked under the mutex, so two first parks cannot start two threads. The new
                // thread waits in run for the mutex and finds the entry already listed.
                if (!m_thread) {
                    m_thread = std::make_unique<utils::Thread>("parked request thread", [this] { run(); });
                }
                // The entry is moved only once the thread exists, so a failed start leaves it
                // whole for the resume below.
                m_entries.push_back(std::move(entry));
                m_changed.notify_all();
                return;
            } catch (const std::exception& error) {
                utils::formatted_log_t(utils::ERROR, "cannot park a request: %1%") % error.what();
            }
        }
    }
    // Without the thread the request is resumed here, as at its deadline;
    // one that would wait again ends unanswered.
    if (resume(entry, Wake::Deadline)) {
        utils::formatted_log_t(utils::ERROR, "a parked request ends unanswered");
    }
}

void ParkedRequests::wake(const std::string& channel)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // A count, not a flag, so that a wake before the park is not lost: a caller that read 4
        // and parks with 4 after a wake made it 5 is resumed at once.
        ++m_wakes[channel];
    }
    m_changed.notify_all();
}

std::uint64_t ParkedRequests::wakes(const std::string& channel)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return wakesOf(channel);
}

std::uint64_t ParkedRequests::wakesOf(const std::string& channel) const
{
    const auto found = m_wakes.find(channel);
    return found == m_wakes.end() ? 0 : found->second;
}

void ParkedRequests::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
}

bool ParkedRequests::waitUntilEmpty(std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Entries being resumed are out of the list, so the list alone could look empty too early.
    return m_changed.wait_for(lock, bound, [this] { return m_entries.empty() && m_resuming == 0; });
}

std::size_t ParkedRequests::count()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_entries.size() + m_resuming;
}

bool ParkedRequests::resume(Entry& entry, Wake why)
{
    // This start value sends a resume that throws on to answer() below.
    Resumed resumed = Resumed::answered();
    try {
        resumed = entry.parked.resume(why);
    } catch (const std::exception& error) {
        // The command answers what it holds (its failure, as the handler left it).
        utils::formatted_log_t(utils::ERROR, "a parked request failed on resume: %1%") % error.what();
    } catch (...) {
        utils::logQuietly(utils::ERROR, "a parked request failed on resume");
    }
    switch (resumed.kind) {
    case Resumed::ParkAgain:
        // Only the waiting terms are replaced; stopSent stays set, so a request gets Wake::Stop
        // once.
        entry.parked.channel = std::move(resumed.channel);
        entry.parked.wakes = resumed.wakes;
        entry.parked.deadline = resumed.deadline;
        return true;
    case Resumed::RunAgain:
        try {
            m_runAgain(std::move(entry.request));
        } catch (...) {
            utils::logQuietly(utils::ERROR, "a parked request could not run again");
        }
        entry.request.reset();
        return false;
    case Resumed::Answered:
        break;
    }
    try {
        entry.request->answer();
    } catch (...) {
        utils::logQuietly(utils::ERROR, "a parked request's answer could not be sent");
    }
    entry.request.reset();
    return false;
}

void ParkedRequests::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::list<Entry> due;
    std::vector<Wake> whys;
    while (!m_ending) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        for (auto entry = m_entries.begin(); entry != m_entries.end();) {
            Wake why = Wake::Deadline;
            bool isDue = true;
            // The stop goes before a wake-up, and a wake-up before the deadline, when several hold
            // at once.
            if (m_stopping && !entry->stopSent) {
                entry->stopSent = true;
                why = Wake::Stop;
            } else if (wakesOf(entry->parked.channel) != entry->parked.wakes) {
                why = Wake::Signal;
            } else if (entry->parked.deadline > now) {
                isDue = false;
            }
            if (!isDue) {
                next = std::min(next, entry->parked.deadline);
                ++entry;
                continue;
            }
            whys.push_back(why);
            // splice moves the node without copying it, and `entry++` steps on before the node
            // leaves the list. `whys` grows in step, so whys[i] belongs to the i-th due entry.
            due.splice(due.end(), m_entries, entry++);
        }
        if (due.empty()) {
            // No entry, or none with a finite deadline: only a notification can end this wait.
            if (next == Clock::time_point::max()) {
                m_changed.wait(lock);
            } else {
                m_changed.wait_until(lock, next);
            }
            // Whatever ended the wait, the entries are examined afresh, so a spurious wake-up does
            // no harm.
            continue;
        }
        // The size is taken now because the loop below empties `due`. m_resuming rises before the
        // mutex is released, so count does not miss these requests.
        const std::size_t resuming = due.size();
        m_resuming += resuming;
        lock.unlock();
        std::list<Entry> again;
        std::size_t which = 0;
        while (!due.empty()) {
            if (resume(due.front(), whys[which++])) {
                again.splice(again.end(), due, due.begin());
            } else {
                due.pop_front();
            }
        }
        whys.clear();
        lock.lock();
        // Lowering the counter and relisting happen under one lock, so waitUntilEmpty cannot
        // return between them while a request waits again.
        m_resuming -= resuming;
        m_entries.splice(m_entries.end(), again);
        m_changed.notify_all();
    }
}

} // namespace launcher
