#include "launcher/KeptConnections.h"

#include "http/HTTPCommand.h"
#include "launcher/RequestArrival.h"

#include "utils/Logger.h"
#include "utils/Thread.h"
#include "utils/WriteAll.h"

#include <fcgiapp.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// The connection records accepted and not yet freed.
std::atomic<long> g_openConnections(0);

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
// Five hundred requests of the largest parameters nginx sends and a body
// the request core keeps.
const std::size_t KeptConnections::TAKEN_AT_MOST = 64 * 1024 * 1024;
// Far above the header nginx passes on (its header buffers hold 32 KB).
const std::size_t KeptConnections::PARAMETERS_AT_MOST = 1024 * 1024;
// Twice nginx's default time for an idle connection to its upstream.
const std::chrono::milliseconds KeptConnections::IDLE_LIMIT(120000);
// Far above what nginx keeps idle: its upstream keepalive (16) for each of
// its workers.
const std::size_t KeptConnections::IDLE_AT_MOST = 1024;

KeptConnections::KeptConnections(Dispatch dispatch) : KeptConnections(std::move(dispatch), Limits()) {}

KeptConnections::KeptConnections(Dispatch dispatch, Limits limits)
    : m_dispatch(std::move(dispatch)), m_readLimit(limits.read), m_idleLimit(limits.idle),
      m_idleAtMost(limits.idleAtMost), m_nextLook(Clock::time_point::max()),
      m_buffer(WHOLE_LIMIT + LONGEST_RECORD), m_stopped(false), m_threadEnded(false),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_epoll(::epoll_create1(EPOLL_CLOEXEC))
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
    g_openConnections.fetch_sub(1, std::memory_order_relaxed);
}

long KeptConnections::openConnections()
{
    return g_openConnections.load(std::memory_order_relaxed);
}

void KeptConnections::opened()
{
    g_openConnections.fetch_add(1, std::memory_order_relaxed);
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
    }
    if (thread) {
        wake();
        thread->join();
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& waiting : m_waiting) {
        m_taken -= waiting.second.taken.size() + waiting.second.pending.size();
        free(waiting.second.request);
    }
    m_waiting.clear();
    m_idle = 0;
    m_idleFull = false;
}

void KeptConnections::forget(std::unordered_map<int, Waiting>::iterator entry)
{
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, entry->first, nullptr);
    leaveIdle(entry->second);
    m_taken -= entry->second.taken.size() + entry->second.pending.size();
    m_waiting.erase(entry);
}

std::size_t KeptConnections::closeOldest(std::size_t count)
{
    std::vector<FCGX_Request*> closed;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The idle connections before the others, each kind by how long it
        // has waited: its deadline, the same limit after the start of its wait.
        using Age = std::pair<std::pair<bool, Clock::time_point>, int>;
        std::vector<Age> ages;
        ages.reserve(m_waiting.size());
        for (const auto& waiting : m_waiting) {
            ages.push_back(Age{{!waiting.second.idle, waiting.second.deadline}, waiting.first});
        }
        count = std::min(count, ages.size());
        std::nth_element(ages.begin(), ages.begin() + static_cast<std::ptrdiff_t>(count), ages.end());
        for (std::size_t i = 0; i < count; ++i) {
            const auto entry = m_waiting.find(ages[i].second);
            closed.push_back(entry->second.request);
            forget(entry);
        }
    }
    for (FCGX_Request* request : closed) {
        free(request);
    }
    return closed.size();
}

bool KeptConnections::readNext(FCGX_Request* request)
{
    std::string taken;
    if (m_held.load(std::memory_order_acquire) != 0) {
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto found = m_arrived.find(request);
        if (found != m_arrived.end()) {
            taken = std::move(found->second);
            m_arrived.erase(found);
            m_held.fetch_sub(1, std::memory_order_release);
        }
    }
    if (!taken.empty()) {
        const bool read = readTaken(request, taken);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_taken -= taken.size();
        return read;
    }
    return acceptNext(request);
}

bool KeptConnections::acceptNext(FCGX_Request* request)
{
    // Without a listening socket the accept call reads the next request of
    // this connection only: when the connection has ended it fails instead
    // of waiting for a new one.
    const int listening = request->listen_sock;
    request->listen_sock = -1;
    utils::formatted_log_t(utils::DEBUG, "waiting for FCGI request...");
    const int rc = FCGX_Accept_r(request);
    request->listen_sock = listening;
    // A connection that ends amid the parameters leaves the request's
    // stream in error: no request came whole.
    if (rc < 0 || FCGX_GetError(request->in) != 0) {
        readDone(request);
        free(request);
        return false;
    }
    utils::formatted_log_t(utils::DEBUG, "received FCGI request");
    return true;
}

// libfcgi reads a request from the record's descriptor: it reads a copy of
// the records taken in memory, and the record speaks on its connection
// again once the request has been read (readDone).
bool KeptConnections::readTaken(FCGX_Request* request, const std::string& taken)
{
    const int copy = ::memfd_create("fastcgi request", MFD_CLOEXEC);
    if (copy < 0 || !utils::writeAll(copy, taken) || ::lseek(copy, 0, SEEK_SET) != 0) {
        utils::formatted_log_t(utils::ERROR, "a FastCGI request taken whole cannot be read (%1%)") % errno;
        if (copy >= 0) {
            ::close(copy);
        }
        free(request);
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_copies[request] = Copy{request->ipcFd, copy};
        m_held.fetch_add(1, std::memory_order_release);
    }
    request->ipcFd = copy;
    return acceptNext(request);
}

void KeptConnections::readDone(FCGX_Request* request)
{
    if (m_held.load(std::memory_order_acquire) == 0) {
        return;
    }
    Copy copy{-1, -1};
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto arrived = m_arrived.find(request);
        if (arrived != m_arrived.end()) {
            m_taken -= arrived->second.size();
            m_arrived.erase(arrived);
            m_held.fetch_sub(1, std::memory_order_release);
        }
        const auto found = m_copies.find(request);
        if (found == m_copies.end()) {
            return;
        }
        copy = found->second;
        m_copies.erase(found);
        m_held.fetch_sub(1, std::memory_order_release);
    }
    // Whatever the command left of the body is read from the copy, so that
    // nothing reads the connection for it later.
    if (request->in != nullptr) {
        char rest[4096];
        while (FCGX_GetStr(rest, static_cast<int>(sizeof rest), request->in) > 0) {
        }
    }
    // A failed read has closed the copy already (its descriptor is gone from the record).
    if (request->ipcFd == copy.copy) {
        ::close(copy.copy);
    }
    request->ipcFd = copy.connection;
}

int KeptConnections::expire(std::vector<Ready>& ready)
{
    std::vector<FCGX_Request*> ended;
    int until = -1;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const Clock::time_point now = Clock::now();
        if (m_waiting.empty()) {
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
                } else {
                    utils::formatted_log_t(utils::WARNING,
                                           waiting.arrived == 0 && !waiting.taking
                                               ? "closing a FastCGI connection that sent no request"
                                               : "closing a FastCGI connection whose request did not "
                                                 "arrive whole in time");
                }
                ended.push_back(waiting.request);
                forget(entry++);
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
        m_nextLook = next;
        for (const int connection : due) {
            lookAt(connection, ready, ended, now);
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

void KeptConnections::lookAt(int connection, std::vector<Ready>& ready, std::vector<FCGX_Request*>& ended,
                             Clock::time_point now)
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
    const std::size_t bytes = length > 0 ? static_cast<std::size_t>(length) : 0;
    // An ended connection and a failed one are read (and so closed) on a job's thread.
    bool whole = length <= 0;
    bool foreign = false;
    if (!whole && !entry.taking) {
        if (requestArrival(m_buffer.data(), bytes) == RequestArrival::Whole) {
            whole = true;
        } else if (bytes >= WHOLE_LIMIT) {
            entry.taking = true;
        }
    }
    std::size_t left = bytes;
    if (entry.taking && length > 0) {
        whole = take(connection, entry, left, foreign);
    } else if (entry.taking) {
        // The connection ended amid a request taken: nothing to read.
        foreign = true;
    }
    if (foreign) {
        utils::formatted_log_t(utils::WARNING,
                               length > 0 ? "closing a FastCGI connection whose bytes are no request a front "
                                            "web server sends"
                                          : "a FastCGI connection ended amid its request");
        ended.push_back(entry.request);
        forget(found);
        return;
    }
    if (whole) {
        std::string cookies;
        if (entry.taking) {
            cookies = requestCookieHeader(reinterpret_cast<const unsigned char*>(entry.taken.data()),
                                          entry.taken.size());
            // Still counted in m_taken until the job has read them.
            m_arrived[entry.request] = std::move(entry.taken);
            m_held.fetch_add(1, std::memory_order_release);
            entry.taken.clear();
        } else if (length > 0) {
            cookies = requestCookieHeader(m_buffer.data(), bytes);
        }
        ready.push_back(Ready{entry.request, std::move(cookies)});
        forget(found);
        return;
    }
    if (entry.idle) {
        // A kept connection's request has begun: it has the read limit to arrive.
        leaveIdle(entry);
        entry.deadline = now + m_readLimit;
    }
    lookLater(entry, left, now);
}

void KeptConnections::lookLater(Waiting& entry, std::size_t bytes, Clock::time_point now)
{
    entry.pause = bytes > entry.arrived || entry.pause.count() == 0
                      ? FIRST_LOOK_PAUSE
                      : std::min(entry.pause * 2, LONGEST_LOOK_PAUSE);
    entry.arrived = bytes;
    entry.lookAgain = now + entry.pause;
    m_nextLook = std::min(m_nextLook, std::min(entry.deadline, entry.lookAgain));
}

// The connection and the length it writes: an input and an output.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool KeptConnections::take(int connection, Waiting& entry, std::size_t& length, bool& foreign)
{
    // The records go on from the part of one taken last time. All that has
    // arrived is taken, up to the end of the request: a sender may wait
    // until the whole of what it wrote in one go has been read.
    std::string stream = entry.pending;
    stream.append(reinterpret_cast<const char*>(m_buffer.data()), length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    const RequestRecords records = requestRecords(bytes, stream.size(), entry.taken.empty());
    foreign = records.foreign;
    if (records.foreign) {
        return false;
    }
    const std::size_t taking = records.ended ? records.bytes - entry.pending.size() : length;
    if (m_taken + taking > TAKEN_AT_MOST) {
        // The records wait in the socket until others have been read.
        return false;
    }
    const ssize_t removed = ::recv(connection, m_buffer.data(), taking, MSG_DONTWAIT);
    if (removed != static_cast<ssize_t>(taking)) {
        foreign = true;
        return false;
    }
    const std::size_t before = entry.taken.size() + entry.pending.size();
    for (std::size_t at = 0; at < records.bytes;) {
        const RecordHeader header = recordHeader(bytes + at);
        // The body beyond what the request core keeps is left out: such a
        // request is answered without it.
        const bool body = header.type == STDIN_RECORD && header.content != 0;
        if (!body && entry.taken.size() - entry.bodyTaken > PARAMETERS_AT_MOST) {
            // Parameters no front web server sends: the connection is closed.
            foreign = true;
            break;
        }
        if (!body || entry.bodyTaken <= http::HTTPCommand::MAX_REQUEST_BODY_SIZE) {
            entry.taken.append(stream, at, header.bytes);
            entry.bodyTaken += body ? header.content : 0;
        }
        at += header.bytes;
    }
    entry.pending = records.ended || foreign ? std::string() : stream.substr(records.bytes);
    m_taken += entry.taken.size() + entry.pending.size() - before;
    // Nothing is left in the socket: the next look is for what comes next.
    length = 0;
    entry.arrived = 0;
    return records.ended && !foreign;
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
    std::vector<FCGX_Request*> ended;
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
            idle = m_waiting.empty();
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
            if (m_waiting.empty()) {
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
                    lookAt(events[i].data.fd, ready, ended, now);
                }
            }
        }
        for (FCGX_Request* request : ended) {
            free(request);
        }
        ended.clear();
        dispatch(ready);
    }
}

void KeptConnections::dispatch(std::vector<Ready>& ready)
{
    for (const Ready& entry : ready) {
        m_dispatch(entry.request, entry.cookies);
    }
    ready.clear();
}

} // namespace launcher
