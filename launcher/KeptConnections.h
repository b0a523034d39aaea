#pragma once

// The FastCGI connections that wait for a request: new ones from the accept
// loop, and those that the front web server keeps open between requests
// (its keep-connection flag), which a job hands back with its finished
// request record. A thread of its own waits until a connection has something
// to read and hands the record, unread, to `dispatch` (which runs it as a
// job). The job reads the request with readNext on its own thread: the memory
// libfcgi takes for a request is taken and freed by one thread, and a request
// that arrives slowly holds up no other connection. Connections are never
// read by the accept loop, so no connection can hold up a new one.
//
// Deadlines: a new connection that brings nothing within the read limit is
// closed; once a connection has something to read, its request (parameters
// and body) must be read whole within the read limit, or the thread shuts
// the connection down and the read fails. A kept connection may stay idle
// for as long as the front web server keeps it. A connection that the front
// web server closes is freed by the read. The thread ends a few seconds
// after its last connection has gone.

#include "hubrex_export.h"

#include <chrono>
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
    using Clock = std::chrono::steady_clock;

    // How long a new connection may wait before its request begins, and how
    // long a request may take to arrive whole.
    static const std::chrono::milliseconds READ_LIMIT;

    explicit KeptConnections(Dispatch dispatch, std::chrono::milliseconds readLimit = READ_LIMIT);
    // Stops (see stop).
    ~KeptConnections();
    KeptConnections(const KeptConnections&) = delete;
    KeptConnections& operator=(const KeptConnections&) = delete;

    // From the accept loop: the record (allocated with new) of a connection
    // just accepted, none of its request read (keepConnection set, so that
    // readNext leaves the connection open). Watched until it has something
    // to read, for the read limit at most; freed at once after a stop.
    void takeNew(FCGX_Request* request);
    // From a job's thread: the request record (allocated with new), already
    // finished. Kept while its connection is open and the connections have
    // not stopped; freed otherwise.
    void giveBack(FCGX_Request* request);
    // Ends the thread, shuts down the connections being read and frees every
    // waiting connection; records given later are freed at once.
    void stop();

    // Reads the request of a record that `dispatch` was handed, within the
    // read limit. False when the connection has ended, carries no request or
    // ran out of time (the parameters did not arrive whole): the record is
    // then freed. A true read is followed by
    // readDone once the command has read the body.
    bool readNext(FCGX_Request* request);
    // The request of a record handed to `dispatch` has been read (or never
    // will be): its deadline ends. Called before the record is freed.
    void readDone(const FCGX_Request* request);

    // Closes the record's connection, if open, and frees it; the record
    // holds no request (finished, or none read).
    static void free(FCGX_Request* request);

private:
    struct Waiting {
        FCGX_Request* request;
        Clock::time_point deadline; // time_point::max(): none
    };
    struct Reading {
        const FCGX_Request* request;
        int connection; // a duplicate of the record's descriptor, the thread's own
        Clock::time_point deadline;
    };

    void keep(FCGX_Request* request, Clock::time_point deadline);
    // The thread's body: watch, and what it leaves when it ends.
    void run();
    // Watches the waiting connections until the object stops or the thread
    // idles out.
    void watch(std::vector<Waiting>& waiting);
    // Closes the waiting connections and shuts down the reads whose time is
    // over; the time until the next deadline in milliseconds (-1: none).
    int expire(std::vector<Waiting>& waiting);
    // Starts the read limit of a record about to be dispatched.
    void startReading(const FCGX_Request* request, int descriptor);
    void wake();

    Dispatch m_dispatch;
    const std::chrono::milliseconds m_readLimit;
    std::mutex m_mutex;
    std::vector<Waiting> m_returned;
    std::vector<Reading> m_reading;
    bool m_stopped;
    // Set by the thread when it ends for want of connections.
    bool m_threadEnded;
    int m_wake;
    std::unique_ptr<utils::Thread> m_thread;
};

} // namespace launcher
