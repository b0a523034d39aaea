#pragma once

// FastCGI connections that the front web server keeps open between requests
// (its keep-connection flag). A job hands its finished request record back
// here; while the connection stays open, a thread of its own waits until the
// connection has something to read and hands the record, unread, to
// `dispatch` (which runs it as a job). The job reads the request with
// readNext on its own thread: the memory libfcgi takes for a request is taken
// and freed by one thread, and a request that arrives slowly holds up no
// other connection. A connection that the front web server closes is freed
// by that read. Connections are never read by the accept loop, so a kept
// connection cannot hold up a new one. The thread ends a few seconds after
// its last connection has gone.

#include "hubrex_export.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct FCGX_Request;

namespace utils {
class Thread;
}

namespace launcher {

class HUBREX_EXPORT KeptConnections {
public:
    using Dispatch = std::function<void(FCGX_Request*)>;

    explicit KeptConnections(Dispatch dispatch);
    // Stops (see stop).
    ~KeptConnections();
    KeptConnections(const KeptConnections&) = delete;
    KeptConnections& operator=(const KeptConnections&) = delete;

    // From a job's thread: the request record (allocated with new), already
    // finished. Kept while its connection is open and the connections have
    // not stopped; freed otherwise.
    void giveBack(FCGX_Request* request);
    // Ends the thread and frees every kept connection; records given back
    // later are freed at once.
    void stop();

    // Closes the record's connection, if open, and frees it; the record
    // holds no request (finished, or none read).
    static void free(FCGX_Request* request);
    // Reads the next request of a record that `dispatch` was handed. False
    // when the connection has ended or carries no request: the record is
    // then freed.
    static bool readNext(FCGX_Request* request);

private:
    // The thread's body: watch, and what it leaves when it ends.
    void run();
    // Watches the waiting connections until the object stops or the thread
    // idles out.
    void watch(std::vector<FCGX_Request*>& waiting);
    void wake();

    Dispatch m_dispatch;
    std::mutex m_mutex;
    std::vector<FCGX_Request*> m_returned;
    bool m_stopped;
    // Set by the thread when it ends for want of connections.
    bool m_threadEnded;
    int m_wake;
    std::unique_ptr<utils::Thread> m_thread;
};

} // namespace launcher
