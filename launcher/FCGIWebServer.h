#pragma once

// The FastCGI web front. `start` binds the FastCGI socket, creates the command
// handler (which starts the plugins) and the pool, then accepts requests until
// `stop`, turning each into a command and a job on a thread of its own. After
// the loop it waits for running jobs, shuts the sessions down, deletes the
// handler (which stops and unloads the plugins) and the pool.
//
// The socket is a Unix socket (listening_socket), mode 0660, of the front web
// server workers' group (listening_socket_group), or, when no path is set, a
// TCP socket at listening_address and listening_port that takes connections
// only from the front web server's addresses (FCGI_WEB_SERVER_ADDRS;
// 127.0.0.1 unless the environment says otherwise). The accept loop only
// accepts: a new connection waits in KeptConnections until its request has
// arrived whole, which a job then reads, and connections leave descriptors
// in reserve for what requests open themselves. A request whose
// handler waits for something parks in ParkedRequests and holds no thread
// while it waits; the stop resumes and answers every parked request before
// it waits for the running jobs and unloads the plugins.

#include "launcher/FCGIWebServerJob.h"
#include "launcher/HTTPCommandHandler.h"
#include "launcher/WebServer.h"

#include "hubrex_export.h"

#include <atomic>
#include <mutex>
#include <string>

#include "utils/ThreadPool.h"

struct FCGX_Request;

namespace launcher {

class KeptConnections;
class ParkedRequests;

class HUBREX_EXPORT FCGIWebServer : public http::WebServer {
public:
    enum ExitType_ { RUNNING = 0, STOP = 1, ABORT = 2 };

    static FCGIWebServer* get_instance();
    ~FCGIWebServer() override;
    FCGIWebServer(const FCGIWebServer&) = delete;
    FCGIWebServer& operator=(const FCGIWebServer&) = delete;

    // Returns when the accept loop has ended and the server is shut down.
    // Throws utils::AppException when the socket cannot be opened, the plugins
    // fail to start, or accepting fails for good (after the orderly stop).
    void start() override;
    // Ends the accept loop (also one blocked in accept) and lets the running
    // jobs finish. Any thread may call it, at any time.
    void stop() override;
    // As stop, without waiting for queued jobs.
    void abort();

    // The pool size the configuration asks for (at least 5 per user): the
    // requests that run at once.
    static int poolSize(unsigned int maxThreadCount, unsigned int maxUserCount);

    // The accept call of the loop, which accepts a connection into the
    // record without reading its request (0, or the negated errno), unless
    // a test puts a failing one in its place (null restores it).
    using AcceptFunction = int (*)(FCGX_Request*);
    static void setAcceptFunction(AcceptFunction accept);

protected:
    FCGIWebServer();

private:
    void bind_to_port();
    void requestExit(ExitType_ exitType);
    void closeSocket();
    bool acceptLoop(KeptConnections& kept);
    // Runs a connection's next request, unread, as a job of the pool, of
    // the class its session gives it and in the share of its user.
    void dispatch(utils::ThreadPool& pool, FCGX_Request* request, const std::string& uriPrefix,
                  KeptConnections* kept, utils::ThreadPool::JobClass jobClass, const std::string& user);

    http::HTTPCommandHandler* m_handler;
    std::mutex m_socketMutex;
    int m_listeningSocket;
    // The Unix socket's file, removed with the socket; empty for TCP.
    std::string m_socketPath;
    std::atomic<int> m_ExitType;
    // The parked requests while the server runs.
    ParkedRequests* m_parked;
};

} // namespace launcher
