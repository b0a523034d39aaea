#include "launcher/KeptConnections.h"

#include "launcher/RequestArrival.h"

#include "utils/Logger.h"
#include "utils/Thread.h"

#include <fcgiapp.h>
#include <fcntl.h>
#include <poll.h>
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

KeptConnections::KeptConnections(Dispatch dispatch, std::chrono::milliseconds readLimit)
    : m_dispatch(std::move(dispatch)), m_readLimit(readLimit), m_stopped(false), m_threadEnded(false),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

KeptConnections::~KeptConnections()
{
    stop();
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
    keep(request, Clock::now() + m_readLimit);
}

void KeptConnections::takeNew(const std::vector<FCGX_Request*>& requests)
{
    if (requests.empty()) {
        return;
    }
    const Clock::time_point deadline = Clock::now() + m_readLimit;
    std::vector<FCGX_Request*> refused;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (FCGX_Request* request : requests) {
            if (!startThread()) {
                refused.push_back(request);
                continue;
            }
            m_returned.push_back(Waiting{request, deadline});
        }
    }
    for (FCGX_Request* request : refused) {
        free(request);
    }
    wake();
}

void KeptConnections::giveBack(FCGX_Request* request)
{
    keep(request, Clock::time_point::max());
}

void KeptConnections::keep(FCGX_Request* request, Clock::time_point deadline)
{
    if (request == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (request->ipcFd >= 0 && startThread()) {
            m_returned.push_back(Waiting{request, deadline});
            request = nullptr;
        }
    }
    if (request != nullptr) {
        free(request);
        return;
    }
    wake();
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
    for (const Waiting& waiting : m_returned) {
        free(waiting.request);
    }
    m_returned.clear();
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
    m_reading.push_back(Reading{request, own, Clock::now() + m_readLimit});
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

int KeptConnections::expire(std::vector<Waiting>& waiting)
{
    const Clock::time_point now = Clock::now();
    Clock::time_point next = Clock::time_point::max();
    std::size_t kept = 0;
    for (const Waiting& entry : waiting) {
        if (entry.deadline <= now) {
            utils::formatted_log_t(utils::WARNING, entry.arrived == 0
                                                       ? "closing a FastCGI connection that sent no request"
                                                       : "closing a FastCGI connection whose request did not "
                                                         "arrive whole in time");
            free(entry.request);
            continue;
        }
        next = std::min(next, entry.deadline);
        if (entry.lookAgain != Clock::time_point::min()) {
            next = std::min(next, entry.lookAgain);
        }
        waiting[kept++] = entry;
    }
    waiting.resize(kept);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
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
    }
    if (next == Clock::time_point::max()) {
        return -1;
    }
    return millisecondsUntil(next, now);
}

bool KeptConnections::arrived(Waiting& entry, std::vector<unsigned char>& buffer, Clock::time_point now) const
{
    const ssize_t length =
        ::recv(entry.request->ipcFd, buffer.data(), buffer.size(), MSG_PEEK | MSG_DONTWAIT);
    if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        entry.lookAgain = Clock::time_point::min();
        return false;
    }
    // An ended connection, a failed one and a request too large to look at
    // whole are read (and so closed, or answered) on a job's thread.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return true;
    }
    if (requestArrival(buffer.data(), static_cast<std::size_t>(length)) == RequestArrival::Whole) {
        entry.cookies = requestParameter(buffer.data(), static_cast<std::size_t>(length), "HTTP_COOKIE");
        return true;
    }
    const std::size_t bytes = static_cast<std::size_t>(length);
    if (entry.arrived == 0 && entry.deadline == Clock::time_point::max()) {
        // A kept connection's request has begun: it has the read limit to arrive.
        entry.deadline = now + m_readLimit;
    }
    entry.pause = bytes > entry.arrived || entry.pause.count() == 0
                      ? FIRST_LOOK_PAUSE
                      : std::min(entry.pause * 2, LONGEST_LOOK_PAUSE);
    entry.arrived = bytes;
    entry.lookAgain = now + entry.pause;
    return false;
}

void KeptConnections::run()
{
    std::vector<Waiting> waiting;
    bool escaped = false;
    try {
        watch(waiting);
    } catch (...) {
        escaped = true;
    }
    if (escaped) {
        // The connections close; the next one given back starts the thread again.
        utils::logQuietly(utils::ERROR, "kept FastCGI connections: the watching thread failed");
        std::lock_guard<std::mutex> guard(m_mutex);
        m_threadEnded = true;
    }
    for (const Waiting& entry : waiting) {
        free(entry.request);
    }
}

void KeptConnections::watch(std::vector<Waiting>& waiting)
{
    std::vector<pollfd> descriptors;
    // Which waiting connection each polled descriptor after the first is.
    std::vector<std::size_t> polled;
    std::vector<unsigned char> buffer(WHOLE_LIMIT);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_stopped) {
                break;
            }
            waiting.insert(waiting.end(), m_returned.begin(), m_returned.end());
            m_returned.clear();
        }
        const int untilDeadline = expire(waiting);
        const Clock::time_point now = Clock::now();
        descriptors.assign(1, pollfd{m_wake, POLLIN, 0});
        polled.clear();
        std::vector<std::size_t> looked;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            const Waiting& entry = waiting[i];
            if (entry.lookAgain == Clock::time_point::min()) {
                descriptors.push_back(pollfd{entry.request->ipcFd, POLLIN, 0});
                polled.push_back(i);
            } else if (entry.lookAgain <= now) {
                looked.push_back(i);
            }
        }
        int events = 0;
        if (looked.empty()) {
            // Without a connection to watch or a deadline to keep the
            // thread ends after a while; the next connection starts another.
            const bool idle = waiting.empty() && untilDeadline < 0;
            events = ::poll(descriptors.data(), descriptors.size(), idle ? IDLE_MILLISECONDS : untilDeadline);
            if (events < 0) {
                if (errno == EINTR) {
                    continue;
                }
                utils::formatted_log_t(utils::ERROR, "kept FastCGI connections: poll failed (%1%)") % errno;
                break;
            }
            if (events == 0 && idle) {
                std::lock_guard<std::mutex> guard(m_mutex);
                if (m_returned.empty() && m_reading.empty()) {
                    m_threadEnded = true;
                    break;
                }
                continue;
            }
            if (descriptors[0].revents != 0) {
                std::uint64_t count = 0;
                if (::read(m_wake, &count, sizeof count) < 0) {
                    // Nothing to read: another wake-up took it.
                }
            }
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (descriptors[i + 1].revents != 0) {
                looked.push_back(polled[i]);
            }
        }
        dispatchArrived(waiting, looked, buffer);
    }
}

void KeptConnections::dispatchArrived(std::vector<Waiting>& waiting, const std::vector<std::size_t>& looked,
                                      std::vector<unsigned char>& buffer)
{
    if (looked.empty()) {
        return;
    }
    const Clock::time_point now = Clock::now();
    std::vector<bool> ready(waiting.size(), false);
    for (const std::size_t i : looked) {
        ready[i] = arrived(waiting[i], buffer, now);
    }
    std::vector<Waiting> whole;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        if (ready[i]) {
            whole.push_back(std::move(waiting[i]));
        } else if (kept != i) {
            waiting[kept++] = std::move(waiting[i]);
        } else {
            ++kept;
        }
    }
    waiting.resize(kept);
    for (const Waiting& entry : whole) {
        startReading(entry.request, entry.request->ipcFd);
        m_dispatch(entry.request, entry.cookies);
    }
}

} // namespace launcher
