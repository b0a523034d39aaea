#include "launcher/KeptConnections.h"

#include "utils/Logger.h"
#include "utils/Thread.h"

#include <fcgiapp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <utility>

namespace launcher {

namespace {
// How long the thread waits without a connection to watch before it ends.
const int IDLE_MILLISECONDS = 5000;
} // namespace

KeptConnections::KeptConnections(Dispatch dispatch)
    : m_dispatch(std::move(dispatch)), m_stopped(false), m_threadEnded(false),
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

void KeptConnections::giveBack(FCGX_Request* request)
{
    if (request == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_stopped && m_wake >= 0 && request->ipcFd >= 0) {
            try {
                // The thread starts with the first kept connection, and again
                // after it has ended for want of connections.
                if (m_thread && m_threadEnded) {
                    m_thread->join();
                    m_thread.reset();
                    m_threadEnded = false;
                }
                if (!m_thread) {
                    m_thread = std::make_unique<utils::Thread>("kept connection thread", [this] { run(); });
                }
                m_returned.push_back(request);
                request = nullptr;
            } catch (const std::exception& error) {
                utils::formatted_log_t(utils::ERROR, "cannot keep a FastCGI connection: %1%") % error.what();
            }
        }
    }
    if (request != nullptr) {
        free(request);
        return;
    }
    wake();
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
    for (FCGX_Request* request : m_returned) {
        free(request);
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
    if (rc < 0) {
        free(request);
        return false;
    }
    utils::formatted_log_t(utils::DEBUG, "received FCGI request");
    return true;
}

void KeptConnections::run()
{
    std::vector<FCGX_Request*> waiting;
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
    for (FCGX_Request* request : waiting) {
        free(request);
    }
}

void KeptConnections::watch(std::vector<FCGX_Request*>& waiting)
{
    std::vector<pollfd> descriptors;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_stopped) {
                break;
            }
            waiting.insert(waiting.end(), m_returned.begin(), m_returned.end());
            m_returned.clear();
        }
        descriptors.assign(1, pollfd{m_wake, POLLIN, 0});
        for (FCGX_Request* request : waiting) {
            descriptors.push_back(pollfd{request->ipcFd, POLLIN, 0});
        }
        // Without a connection to watch the thread ends after a while; the
        // next connection given back starts another.
        const int events =
            ::poll(descriptors.data(), descriptors.size(), waiting.empty() ? IDLE_MILLISECONDS : -1);
        if (events < 0) {
            if (errno == EINTR) {
                continue;
            }
            utils::formatted_log_t(utils::ERROR, "kept FastCGI connections: poll failed (%1%)") % errno;
            break;
        }
        if (events == 0) {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_returned.empty()) {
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
        std::vector<FCGX_Request*> ready;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (descriptors[i + 1].revents != 0) {
                ready.push_back(waiting[i]);
            } else {
                waiting[kept++] = waiting[i];
            }
        }
        waiting.resize(kept);
        for (FCGX_Request* request : ready) {
            m_dispatch(request);
        }
    }
}

} // namespace launcher
