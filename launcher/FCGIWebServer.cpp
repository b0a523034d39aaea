#include "launcher/FCGIWebServer.h"

#include "launcher/AcceptErrors.h"
#include "launcher/DescriptorLimit.h"
#include "launcher/FCGIWebServerJob.h"
#include "launcher/KeptConnections.h"
#include "launcher/ListeningSocket.h"
#include "launcher/LiveSessionCookie.h"
#include "launcher/ParkedRequests.h"
#include "launcher/RESTHTTPCommandHandler.h"
#include "launcher/SessionManager.h"
#include "utils/Exceptions.h"
#include "utils/InstallHome.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ThreadPool.h"

#include <fcgiapp.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace http {

WebServer::~WebServer() = default;

WebServer* WebServer::get_instance()
{
    LOG_FUNCTION_ENTRY();
    return launcher::FCGIWebServer::get_instance();
}

} // namespace http

namespace launcher {

namespace {

const char* const WEB_SERVER_ADDRESSES_VARIABLE = "FCGI_WEB_SERVER_ADDRS";
const char* const LOOPBACK_ONLY = "127.0.0.1";
// Pause before accepting again after a transient failure (no descriptors left).
const std::chrono::milliseconds ACCEPT_RETRY_PAUSE(200);
// Connections accepted in one go before they are handed over together.
const std::size_t ACCEPT_BATCH = 64;
// Waiting connections closed in one go when connections reach the
// descriptor reserve, and how often that is logged at most.
const std::size_t RESERVE_CLOSES = 16;
const std::chrono::seconds RESERVE_WARNING_PAUSE(10);

// The TCP peers that may connect (FCGI_WEB_SERVER_ADDRS), read once at the bind.
std::vector<in_addr> g_webServerAddresses;

// Accepts the next connection into the record, its request unread; a peer
// that may not connect is closed. 0, or the negated errno.
int acceptConnection(FCGX_Request* request)
{
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        const int connection =
            ::accept4(request->listen_sock, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == ECONNABORTED || errno == EPROTO) {
                continue;
            }
            return -errno;
        }
        if (!peerAllowed(reinterpret_cast<const sockaddr*>(&peer), g_webServerAddresses)) {
            utils::formatted_log_t(utils::DEBUG, "closing a FastCGI connection of a peer not in %1%") %
                WEB_SERVER_ADDRESSES_VARIABLE;
            ::close(connection);
            continue;
        }
        request->ipcFd = connection;
        KeptConnections::opened();
        // The first read leaves the connection open: whether it stays so
        // after the answer is the request's to say.
        request->keepConnection = 1;
        return 0;
    }
}

std::atomic<FCGIWebServer::AcceptFunction> g_accept(&acceptConnection);

// Waits until the listening socket has a connection to accept (or is shut
// down by the stop, which makes the next accept fail).
void waitForConnection(int listening)
{
    pollfd descriptor{listening, POLLIN, 0};
    while (::poll(&descriptor, 1, -1) < 0 && errno == EINTR) {
    }
}

// The configured Unix socket path, a relative one under the install home;
// empty for a TCP socket.
std::string unixSocketPath(const std::string& configured)
{
    std::string home;
    if (configured.empty() || configured[0] == '/' || utils::InstallHome::getHomePath(home) != 0) {
        return configured;
    }
    return home + "/" + configured;
}

// How often the stop looks again whether the jobs have finished.
const std::chrono::milliseconds JOB_CHECK_PAUSE(20);
const std::chrono::milliseconds PARKED_CHECK_PAUSE(1000);

void waitForJobs(utils::ThreadPool& pool, int exitType)
{
    if (exitType == FCGIWebServer::STOP) {
        for (int pending = pool.getPendingJobCount(); pending != 0; pending = pool.getPendingJobCount()) {
            utils::formatted_log_t(utils::DEBUG, "waiting for pending job to finish. pending job count %1%") %
                pending;
            std::this_thread::sleep_for(JOB_CHECK_PAUSE);
        }
    } else {
        utils::formatted_log_t(utils::WARNING, "exiting main webserver with pending job count %1%") %
            pool.getPendingJobCount();
    }
    // No job may be inside a plugin when the plugins are stopped and unloaded.
    while (pool.getRunningJobCount() != 0) {
        std::this_thread::sleep_for(JOB_CHECK_PAUSE);
    }
}

} // namespace

FCGIWebServer* FCGIWebServer::get_instance()
{
    LOG_FUNCTION_ENTRY();
    static FCGIWebServer instance;
    return &instance;
}

FCGIWebServer::FCGIWebServer()
    : m_handler(nullptr), m_listeningSocket(-1), m_ExitType(RUNNING), m_parked(nullptr)
{
    LOG_FUNCTION_ENTRY();
}

FCGIWebServer::~FCGIWebServer()
{
    LOG_FUNCTION_ENTRY();
}

void FCGIWebServer::setAcceptFunction(AcceptFunction accept)
{
    g_accept.store(accept != nullptr ? accept : &acceptConnection);
}

// The two limits of the preferences, named by their roles.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int FCGIWebServer::poolSize(unsigned int maxThreadCount, unsigned int maxUserCount)
{
    const int configured = static_cast<int>(maxThreadCount);
    const int computed = static_cast<int>(5 * maxUserCount);
    utils::formatted_log_t(utils::DEBUG, "Our calculated thread count is %1%") % computed;
    if (configured > computed) {
        utils::formatted_log_t(utils::DEBUG,
                               "Preferences thread count is more than our calculated thread count ");
        return configured;
    }
    return computed;
}

void FCGIWebServer::bind_to_port()
{
    LOG_FUNCTION_ENTRY();
    // libfcgi reads the accepted peers once, in FCGX_Init: without a setting
    // only the local front web server may connect.
    ::setenv(WEB_SERVER_ADDRESSES_VARIABLE, LOOPBACK_ONLY, 0);
    const int initialised = FCGX_Init();
    if (initialised != 0) {
        throw utils::AppException(__FILE__, __LINE__,
                                  "FCGX_Init fails with error ret_val " + std::to_string(initialised));
    }
    const char* addresses = ::getenv(WEB_SERVER_ADDRESSES_VARIABLE);
    g_webServerAddresses = webServerAddresses(addresses != nullptr ? addresses : "");
    const Preferences* preferences = Preferences::get_instance();
    utils::formatted_log_t(utils::DEBUG, "open files allowed: %1%") % raiseDescriptorLimit();
    const int backlog = static_cast<int>(preferences->get_listening_port_backlog());
    const std::string path = unixSocketPath(preferences->get_listening_socket());
    std::string reason;
    int socket = -1;
    if (!path.empty()) {
        const std::string group = preferences->get_listening_socket_group();
        utils::formatted_log_t(utils::DEBUG, "opening FCGI socket at %1% of group '%2%'") % path % group;
        socket = openUnixListeningSocket(path, group, backlog, reason);
        if (socket < 0) {
            utils::formatted_log_t(utils::CRITICAL, "cannot listen at %1%: %2%") % path % reason;
        }
    } else {
        const std::string port = ":" + preferences->get_listening_port();
        const std::string address = preferences->get_listening_address();
        utils::formatted_log_t(utils::DEBUG, "opening FCGI socket at port %1% of %2%") % port % address;
        socket = openListeningSocket(address, preferences->get_listening_port(), backlog, reason);
        if (socket < 0) {
            utils::formatted_log_t(utils::CRITICAL, "cannot listen at port %1% of %2%: %3%") % port %
                address % reason;
        } else {
            utils::formatted_log_t(utils::WARNING,
                                   "the FastCGI socket listens at port %1% of %2%: every local account can "
                                   "connect and speak as the front web server") %
                port % address;
        }
    }
    if (socket < 0) {
        throw utils::AppException(__FILE__, __LINE__, "FCGX_OpenSocket fails");
    }
    std::lock_guard<std::mutex> guard(m_socketMutex);
    m_listeningSocket = socket;
    m_socketPath = path;
}

void FCGIWebServer::closeSocket()
{
    std::lock_guard<std::mutex> guard(m_socketMutex);
    if (m_listeningSocket >= 0) {
        ::close(m_listeningSocket);
        m_listeningSocket = -1;
        if (!m_socketPath.empty()) {
            ::unlink(m_socketPath.c_str());
        }
    }
}

void FCGIWebServer::start()
{
    LOG_FUNCTION_ENTRY();
    bind_to_port();
    try {
        m_handler = new RESTHTTPCommandHandler();
    } catch (...) {
        closeSocket();
        SessionManager::get_instance()->shutdown();
        throw;
    }

    const Preferences* preferences = Preferences::get_instance();
    const unsigned int maxThreads = preferences->get_max_processing_threads_count();
    const unsigned int maxUsers = preferences->get_max_user_count();
    utils::formatted_log_t(utils::DEBUG, "Preferences max thread count %1%") % maxThreads;
    utils::formatted_log_t(utils::DEBUG, "Preferences max User count %1%") % maxUsers;
    // As many requests run at once as the pool is planned for; those beyond
    // them wait in its queue, and one beyond its bounds is answered busy
    // (FCGIWebServerJob::refuse).
    const int size = poolSize(maxThreads, maxUsers);
    utils::ThreadPool::Queue queue;
    queue.length = static_cast<int>(std::min<unsigned int>(preferences->get_request_queue_length(), INT_MAX));
    queue.wait = std::chrono::seconds(preferences->get_request_queue_wait());
    // One place per user is kept for the requests of live sessions, each
    // user's in a share of its own: requests without one (logins, strangers)
    // never take them, nor their queue, and one user's requests never wait
    // behind another's.
    queue.keptPlaces = static_cast<int>(std::min<unsigned int>(maxUsers, INT_MAX));
    std::unique_ptr<utils::ThreadPool> pool(new utils::ThreadPool(size, size, queue));
    const std::string uriPrefix = preferences->get_uri_prefix();

    // New connections, and those that the front web server keeps open, go
    // to the pool once they have a request to read; after the loop they are
    // closed.
    KeptConnections kept([this, &pool, &uriPrefix, &kept](FCGX_Request* request, const std::string& cookies) {
        if (m_ExitType.load() != RUNNING) {
            kept.readDone(request);
            KeptConnections::free(request);
            return;
        }
        std::string user;
        const bool session =
            !cookies.empty() && namesLiveSession(cookies, *SessionManager::get_instance(), &user);
        dispatch(*pool, request, uriPrefix, &kept,
                 session ? utils::ThreadPool::JobClass::Kept : utils::ThreadPool::JobClass::Other, user);
    });
    // Requests whose handler waits for something (a long poll, a login's
    // delay) park here, holding no thread; one to run again goes back to
    // the pool as a request without a kept place. Made after the kept
    // connections, it goes before them: a request it still held would give
    // its connection back to them.
    ParkedRequests parked([&pool](std::unique_ptr<ParkedRequests::Request> request) {
        auto* job = dynamic_cast<FCGIWebServerJob*>(request.get());
        if (job == nullptr) {
            return;
        }
        // The pool owns the job from here on.
        job = static_cast<FCGIWebServerJob*>(request.release());
        try {
            pool->addJob(job, utils::ThreadPool::JobClass::Other);
        } catch (const std::exception& error) {
            utils::formatted_log_t(utils::ERROR, "a parked request cannot run again: %1%") % error.what();
            delete job;
        }
    });
    http::RequestParking::install(&parked);
    m_parked = &parked;

    const bool acceptFailed = acceptLoop(kept);
    closeSocket();
    kept.stop();

    utils::formatted_log_t(utils::DEBUG, "exiting fcgi web server with exit type %1%") % m_ExitType.load();
    // Requests that wait (long polls, up to a minute) end first: the wait
    // below is then for work, not for their time-outs.
    m_handler->wakeWaitingRequests();
    // Parked requests are resumed now and answer; a running job may still
    // park one, and a resumed one may run again: until neither is left.
    parked.stop();
    do {
        while (!parked.waitUntilEmpty(PARKED_CHECK_PAUSE)) {
        }
        waitForJobs(*pool, m_ExitType.load());
    } while (parked.count() != 0);
    SessionManager::get_instance()->shutdown();
    utils::formatted_log_t(utils::DEBUG, "deleting command handler");
    delete m_handler;
    m_handler = nullptr;
    http::RequestParking::install(nullptr);
    m_parked = nullptr;
    utils::formatted_log_t(utils::DEBUG, "deleting thread pool");
    pool.reset();

    if (acceptFailed) {
        throw utils::AppException(__FILE__, __LINE__, "FCGX_Accept_r failed; the web server has stopped");
    }
}

// True when accepting failed for good. The socket does not block: the loop
// accepts every connection that is pending, hands them over together and
// only then waits for the next.
bool FCGIWebServer::acceptLoop(KeptConnections& kept)
{
    int listening = -1;
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        listening = m_listeningSocket;
        ::fcntl(listening, F_SETFL, ::fcntl(listening, F_GETFL) | O_NONBLOCK);
    }
    std::vector<FCGX_Request*> accepted;
    accepted.reserve(ACCEPT_BATCH);
    const auto handOver = [&kept, &accepted] {
        kept.takeNew(accepted);
        accepted.clear();
    };
    // Connections leave the descriptor reserve free: the descriptors open
    // now besides them stay open, and those of requests come from the
    // reserve. When connections reach it, those that have waited longest
    // are closed; false when none could be (the newest is then closed).
    const long others = static_cast<long>(openDescriptors()) - KeptConnections::openConnections();
    auto warned = std::chrono::steady_clock::now() - RESERVE_WARNING_PAUSE;
    const auto makeRoom = [&](bool out) {
        const unsigned long limit = descriptorLimit();
        const long usable = static_cast<long>(limit - descriptorReserve(limit));
        if (!out && (limit == 0 || others + KeptConnections::openConnections() <= usable)) {
            return true;
        }
        handOver();
        const std::size_t closed = kept.closeOldest(RESERVE_CLOSES);
        const auto now = std::chrono::steady_clock::now();
        if (now - warned >= RESERVE_WARNING_PAUSE) {
            warned = now;
            utils::formatted_log_t(utils::WARNING,
                                   "%1% FastCGI connections hold the descriptors they may: the oldest "
                                   "waiting ones are closed (%2% now)") %
                KeptConnections::openConnections() % closed;
        }
        return closed != 0;
    };
    while (m_ExitType.load() == RUNNING) {
        auto* request = new FCGX_Request;
        FCGX_InitRequest(request, listening, 0);
        const int rc = g_accept.load()(request);
        if (m_ExitType.load() != RUNNING) {
            utils::formatted_log_t(utils::DEBUG, "exiting from fcgi web server loop");
            FCGX_Finish_r(request);
            KeptConnections::free(request);
            break;
        }
        if (rc == -EAGAIN || rc == -EWOULDBLOCK) {
            delete request;
            handOver();
            waitForConnection(listening);
            continue;
        }
        if (rc < 0) {
            delete request;
            handOver();
            if ((rc == -EMFILE || rc == -ENFILE) && makeRoom(true)) {
                continue;
            }
            const char* reason = std::strerror(-rc);
            if (classifyAcceptFailure(rc) == AcceptFailure::Transient) {
                utils::formatted_log_t(utils::WARNING,
                                       "FCGX_Accept_r failed with %1% (%2%); accepting again") %
                    rc % reason;
                std::this_thread::sleep_for(ACCEPT_RETRY_PAUSE);
                continue;
            }
            utils::formatted_log_t(utils::CRITICAL,
                                   "FCGX_Accept_r failed with %1% (%2%); stopping the web server") %
                rc % reason;
            m_ExitType.store(ABORT);
            return true;
        }
        utils::formatted_log_t(utils::DEBUG, "received FCGI request");
        if (!makeRoom(false)) {
            KeptConnections::free(request);
            continue;
        }
        // Read on a job's thread once it has something to read.
        accepted.push_back(request);
        if (accepted.size() >= ACCEPT_BATCH) {
            handOver();
        }
    }
    handOver();
    return false;
}

// The job reads the request into its command on its own thread.
void FCGIWebServer::dispatch(utils::ThreadPool& pool, FCGX_Request* request, const std::string& uriPrefix,
                             KeptConnections* kept, utils::ThreadPool::JobClass jobClass,
                             const std::string& user)
{
    try {
        utils::formatted_log_t(utils::DEBUG, "creating a FCGI WebServerJob");
        auto* job = new FCGIWebServerJob(m_handler, request, uriPrefix, kept,
                                         FCGIWebServerJob::Arrival::Unread, m_parked);
        request = nullptr;
        utils::formatted_log_t(utils::DEBUG, "adding FCGI WebServerJob to job queue");
        try {
            pool.addJob(job, jobClass, user); // the pool owns the job from here on
        } catch (...) {
            delete job;
            throw;
        }
    } catch (const std::exception& error) {
        // The job and with it the request are freed here.
        utils::formatted_log_t(utils::ERROR, "rejecting FCGI request: %1%") % error.what();
        if (request != nullptr) {
            if (kept != nullptr) {
                kept->readDone(request);
            }
            FCGX_Finish_r(request);
            KeptConnections::free(request);
        }
    }
}

void FCGIWebServer::requestExit(ExitType_ exitType)
{
    m_ExitType.store(exitType);
    utils::formatted_log_t(utils::DEBUG, "shutdown FCGI communication channel");
    FCGX_ShutdownPending();
    // FCGX_ShutdownPending only sets a flag: shutting the listening socket
    // down wakes an accept that is blocked on it (and any later one fails at once).
    std::lock_guard<std::mutex> guard(m_socketMutex);
    if (m_listeningSocket >= 0) {
        ::shutdown(m_listeningSocket, SHUT_RDWR);
    }
}

void FCGIWebServer::stop()
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "stopping fcgi webserver");
    requestExit(STOP);
}

void FCGIWebServer::abort()
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "aborting fcgi webserver");
    requestExit(ABORT);
}

} // namespace launcher
