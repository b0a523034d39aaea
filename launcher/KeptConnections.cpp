#include "launcher/KeptConnections.h"

#include "launcher/RequestArrival.h"

#include "utils/Logger.h"
#include "utils/Thread.h"

#include <fcgiapp.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <utility>

namespace launcher {

namespace {
// How long the thread waits without a connection to watch before it ends.
const int IDLE_MILLISECONDS = 5000;
// The pauses between looks at a request that is partly there: the first,
// doubling while nothing more arrives, up to the longest.
const std::chrono::milliseconds FIRST_LOOK_PAUSE(1);
const std::chrono::milliseconds LONGEST_LOOK_PAUSE(100);

int millisecondsUntil(KeptConnections::Clock::time_point when, KeptConnections::Clock::time_point now)
{
    // Rounded up: the wake-up comes after the time, not just before it.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count()) + 1;
}
} // namespace

// Far below the front web server's own time-outs: nginx sends a request
// whole as soon as it has connected.
const std::chrono::milliseconds KeptConnections::READ_LIMIT(20000);
// Far above what a request of the API holds without an upload.
const std::size_t KeptConnections::WHOLE_LIMIT = 64 * 1024;
// Twice nginx's default time for an idle connection to its upstream.
const std::chrono::milliseconds KeptConnections::IDLE_LIMIT(120000);
// Far above what nginx keeps idle: its upstream keepalive (16) for each of
// its workers.
const std::size_t KeptConnections::IDLE_AT_MOST = 1024;

KeptConnections::KeptConnections(Dispatch dispatch) : KeptConnections(std::move(dispatch), Limits()) {}

KeptConnections::KeptConnections(Dispatch dispatch, Limits limits)
    : m_dispatch(std::move(dispatch)), m_readLimit(limits.read), m_idleLimit(limits.idle),
      m_idleAtMost(limits.idleAtMost), m_nextLook(Clock::time_point::max()), m_buffer(WHOLE_LIMIT),
      m_stopped(false), m_threadEnded(false), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_epoll(::epoll_create1(EPOLL_CLOEXEC))
{
    bool watching = m_wake >= 0 && m_epoll >= 0;
    if (watching) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = m_wake;
        watching = ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event) == 0;
    }
    if (!watching) {
        utils::formatted_log_t(utils::ERROR, "FastCGI connections cannot be kept (%1%)") % errno;
        if (m_epoll >= 0) {
            ::close(m_epoll);
            m_epoll = -1;
        }
    }
}

KeptConnections::~KeptConnections()
{
    stop();
    if (m_epoll >= 0) {
        ::close(m_epoll);
    }
    if (m_wake >= 0) {
        ::close(m_wake);
    }
}

void KeptConnections::free(FCGX_Request* request)
{
    if (request == nullptr) {
        return;
    }
    // Every answer on the connection is complete: it is closed at once,
    // without libfcgi's wait for the other side to close first.
    if (request->ipcFd >= 0) {
        ::close(request->ipcFd);
        request->ipcFd = -1;
    }
    FCGX_Free(request, 0);
    delete request;
}

void KeptConnections::takeNew(FCGX_Request* request)
{
    keep(request, Clock::now() + m_readLimit, false);
}

void KeptConnections::takeNew(const std::vector<FCGX_Request*>& requests)
{
    if (requests.empty()) {
        return;
    }
    const Clock::time_point deadline = Clock::now() + m_readLimit;
    std::vector<FCGX_Request*> refused;
    bool earlier = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        earlier = deadline < m_nextLook;
        for (FCGX_Request* request : requests) {
            if (!watchConnection(request, deadline, false)) {
                refused.push_back(request);
            }
        }
    }
    for (FCGX_Request* request : refused) {
        free(request);
    }
    // The thread may be waiting without a deadline: it learns of the new one.
    if (earlier) {
        wake();
    }
}

void KeptConnections::giveBack(FCGX_Request* request)
{
    keep(request, Clock::now() + m_idleLimit, true);
}

void KeptConnections::keep(FCGX_Request* request, Clock::time_point deadline, bool idle)
{
    if (request == nullptr) {
        return;
    }
    bool earlier = false;
    bool full = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // An idle limit needs no wake-up: every deadline the thread may be
        // waiting for is no later than a new idle connection's.
        earlier = !idle && deadline < m_nextLook;
        if (idle && m_idle >= m_idleAtMost) {
            full = !m_idleFull;
            m_idleFull = true;
        } else if (watchConnection(request, deadline, idle)) {
            request = nullptr;
        }
    }
    if (full) {
        utils::formatted_log_t(utils::WARNING,
                               "%1% FastCGI connections wait idle, the most kept: the next ones given back "
                               "are closed") %
            m_idleAtMost;
    }
    if (request != nullptr) {
        free(request);
        return;
    }
    if (earlier) {
        wake();
    }
}

bool KeptConnections::watchConnection(FCGX_Request* request, Clock::time_point deadline, bool idle)
{
    const int connection = request->ipcFd;
    if (connection < 0 || m_epoll < 0 || !startThread()) {
        return false;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.fd = connection;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, connection, &event) != 0) {
        utils::formatted_log_t(utils::ERROR, "cannot watch a FastCGI connection (%1%)") % errno;
        return false;
    }
    Waiting& entry = m_waiting[connection];
    entry = Waiting{request, deadline};
    entry.idle = idle;
    m_idle += idle ? 1 : 0;
    m_nextLook = std::min(m_nextLook, deadline);
    return true;
}

void KeptConnections::leaveIdle(Waiting& entry)
{
    if (!entry.idle) {
        return;
    }
    entry.idle = false;
    --m_idle;
    if (m_idle < m_idleAtMost) {
        m_idleFull = false;
    }
}

bool KeptConnections::startThread()
{
    if (m_stopped || m_wake < 0) {
        return false;
    }
    try {
        // The thread starts with the first connection, and again after it
        // has ended for want of connections.
        if (m_thread && m_threadEnded) {
            m_thread->join();
            m_thread.reset();
            m_threadEnded = false;
        }
        if (!m_thread) {
            m_thread = std::make_unique<utils::Thread>("kept connection thread", [this] { run(); });
        }
        return true;
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "cannot keep a FastCGI connection: %1%") % error.what();
        return false;
    }
}

void KeptConnections::wake()
{
    const std::uint64_t one = 1;
    if (::write(m_wake, &one, sizeof one) < 0) {
        // The counter is already non-zero: the thread wakes all the same.
    }
}

void KeptConnections::stop()
{
    std::unique_ptr<utils::Thread> thread;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopped = true;
        thread = std::move(m_thread);
        // Reads still waiting for their request end now.
        for (const Reading& reading : m_reading) {
            ::shutdown(reading.connection, SHUT_RDWR);
            ::close(reading.connection);
        }
        m_reading.clear();
    }
    if (thread) {
        wake();
        thread->join();
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& waiting : m_waiting) {
        free(waiting.second.request);
    }
    m_waiting.clear();
    m_idle = 0;
    m_idleFull = false;
}

bool KeptConnections::readNext(FCGX_Request* request)
{
    // Without a listening socket the accept call reads the next request of
    // this connection only: when the connection has ended it fails instead
    // of waiting for a new one.
    const int listening = request->listen_sock;
    request->listen_sock = -1;
    utils::formatted_log_t(utils::DEBUG, "waiting for FCGI request...");
    const int rc = FCGX_Accept_r(request);
    request->listen_sock = listening;
    // A connection that ends amid the parameters (shut down at the read
    // limit) leaves the request's stream in error: no request came whole.
    if (rc < 0 || FCGX_GetError(request->in) != 0) {
        readDone(request);
        free(request);
        return false;
    }
    utils::formatted_log_t(utils::DEBUG, "received FCGI request");
    return true;
}

void KeptConnections::startReading(const FCGX_Request* request, int descriptor)
{
    // The thread shuts the connection down through a descriptor of its own:
    // the record's may be closed by libfcgi (and its number taken by another
    // connection) before the job says the read is over.
    const int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        utils::formatted_log_t(utils::ERROR, "a FastCGI request is read without a deadline (%1%)") % errno;
        return;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_stopped) {
        ::shutdown(own, SHUT_RDWR);
        ::close(own);
        return;
    }
    const Clock::time_point deadline = Clock::now() + m_readLimit;
    m_reading.push_back(Reading{request, own, deadline});
    if (deadline < m_nextLook) {
        m_nextLook = deadline;
        wake();
    }
}

void KeptConnections::readDone(const FCGX_Request* request)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto found = std::find_if(m_reading.begin(), m_reading.end(),
                                    [request](const Reading& reading) { return reading.request == request; });
    if (found != m_reading.end()) {
        ::close(found->connection);
        m_reading.erase(found);
    }
}

int KeptConnections::expire(std::vector<Ready>& ready)
{
    std::vector<FCGX_Request*> ended;
    int until = -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const Clock::time_point now = Clock::now();
        if (m_waiting.empty() && m_reading.empty()) {
            // The deadlines of connections gone are no longer kept.
            m_nextLook = Clock::time_point::max();
        }
        if (now < m_nextLook) {
            return m_nextLook == Clock::time_point::max() ? -1 : millisecondsUntil(m_nextLook, now);
        }
        // Every waiting connection is looked at only when one of them is due.
        Clock::time_point next = Clock::time_point::max();
        std::vector<int> due;
        for (auto entry = m_waiting.begin(); entry != m_waiting.end();) {
            Waiting& waiting = entry->second;
            if (waiting.deadline <= now) {
                if (waiting.idle) {
                    // nginx closes its idle connections sooner: only another peer keeps one this long.
                    utils::formatted_log_t(utils::DEBUG, "closing a kept FastCGI connection idle too long");
                    leaveIdle(waiting);
                } else {
                    utils::formatted_log_t(utils::WARNING,
                                           waiting.arrived == 0
                                               ? "closing a FastCGI connection that sent no request"
                                               : "closing a FastCGI connection whose request did not "
                                                 "arrive whole in time");
                }
                ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, entry->first, nullptr);
                ended.push_back(waiting.request);
                entry = m_waiting.erase(entry);
                continue;
            }
            next = std::min(next, waiting.deadline);
            if (waiting.lookAgain != Clock::time_point::min()) {
                if (waiting.lookAgain <= now) {
                    due.push_back(entry->first);
                } else {
                    next = std::min(next, waiting.lookAgain);
                }
            }
            ++entry;
        }
        std::size_t reading = 0;
        for (const Reading& entry : m_reading) {
            if (entry.deadline <= now) {
                utils::formatted_log_t(
                    utils::WARNING,
                    "shutting down a FastCGI connection whose request did not arrive in time");
                ::shutdown(entry.connection, SHUT_RDWR);
                ::close(entry.connection);
                continue;
            }
            next = std::min(next, entry.deadline);
            m_reading[reading++] = entry;
        }
        m_reading.resize(reading);
        m_nextLook = next;
        for (const int connection : due) {
            lookAt(connection, ready, now);
        }
        if (m_nextLook != Clock::time_point::max()) {
            until = millisecondsUntil(m_nextLook, now);
        }
    }
    for (FCGX_Request* request : ended) {
        free(request);
    }
    return until;
}

void KeptConnections::lookAt(int connection, std::vector<Ready>& ready, Clock::time_point now)
{
    const auto found = m_waiting.find(connection);
    if (found == m_waiting.end()) {
        return;
    }
    Waiting& entry = found->second;
    const ssize_t length = ::recv(connection, m_buffer.data(), m_buffer.size(), MSG_PEEK | MSG_DONTWAIT);
    if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        // Nothing there after all: watched for the next arrival.
        entry.lookAgain = Clock::time_point::min();
        epoll_event event{};
        event.events = EPOLLIN | EPOLLONESHOT;
        event.data.fd = connection;
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection, &event);
        return;
    }
    // An ended connection, a failed one and a request too large to look at
    // whole are read (and so closed, or answered) on a job's thread.
    bool dispatched = length <= 0 || static_cast<std::size_t>(length) >= m_buffer.size();
    std::string cookies;
    if (!dispatched &&
        requestArrival(m_buffer.data(), static_cast<std::size_t>(length)) == RequestArrival::Whole) {
        cookies = requestCookieHeader(m_buffer.data(), static_cast<std::size_t>(length));
        dispatched = true;
    }
    if (dispatched) {
        const bool whole = length >= 0 && static_cast<std::size_t>(length) < m_buffer.size();
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection, nullptr);
        ready.push_back(Ready{entry.request, std::move(cookies), whole});
        leaveIdle(entry);
        m_waiting.erase(found);
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(length);
    if (entry.idle) {
        // A kept connection's request has begun: it has the read limit to arrive.
        leaveIdle(entry);
        entry.deadline = now + m_readLimit;
    }
    entry.pause = bytes > entry.arrived || entry.pause.count() == 0
                      ? FIRST_LOOK_PAUSE
                      : std::min(entry.pause * 2, LONGEST_LOOK_PAUSE);
    entry.arrived = bytes;
    entry.lookAgain = now + entry.pause;
    m_nextLook = std::min(m_nextLook, std::min(entry.deadline, entry.lookAgain));
}

void KeptConnections::run()
{
    bool escaped = false;
    try {
        watch();
    } catch (...) {
        escaped = true;
    }
    if (escaped) {
        // The connections stay watched; the next one given back starts the thread again.
        utils::logQuietly(utils::ERROR, "kept FastCGI connections: the watching thread failed");
        std::lock_guard<std::mutex> guard(m_mutex);
        m_threadEnded = true;
    }
}

void KeptConnections::watch()
{
    const int EVENTS = 64;
    epoll_event events[EVENTS];
    std::vector<Ready> ready;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_stopped) {
                break;
            }
        }
        ready.clear();
        int untilDeadline = expire(ready);
        if (!ready.empty()) {
            dispatch(ready);
            continue;
        }
        bool idle = false;
        if (untilDeadline < 0) {
            // Without a connection to watch or a deadline to keep the
            // thread ends after a while; the next connection starts another.
            std::lock_guard<std::mutex> guard(m_mutex);
            idle = m_waiting.empty() && m_reading.empty();
            untilDeadline = idle ? IDLE_MILLISECONDS : -1;
        }
        const int count = ::epoll_wait(m_epoll, events, EVENTS, untilDeadline);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            utils::formatted_log_t(utils::ERROR, "kept FastCGI connections: epoll failed (%1%)") % errno;
            break;
        }
        if (count == 0 && idle) {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_waiting.empty() && m_reading.empty()) {
                m_threadEnded = true;
                break;
            }
            continue;
        }
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            const Clock::time_point now = Clock::now();
            for (int i = 0; i < count; ++i) {
                if (events[i].data.fd == m_wake) {
                    std::uint64_t counter = 0;
                    if (::read(m_wake, &counter, sizeof counter) < 0) {
                        // Nothing to read: another wake-up took it.
                    }
                } else {
                    lookAt(events[i].data.fd, ready, now);
                }
            }
        }
        dispatch(ready);
    }
}

void KeptConnections::dispatch(std::vector<Ready>& ready)
{
    for (const Ready& entry : ready) {
        // A request that arrived whole is read without waiting on the peer.
        if (!entry.whole) {
            startReading(entry.request, entry.request->ipcFd);
        }
        m_dispatch(entry.request, entry.cookies);
    }
    ready.clear();
}

} // namespace launcher
