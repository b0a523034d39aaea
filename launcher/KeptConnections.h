#pragma once

// The FastCGI connections that wait for a request: new ones from the accept
// loop, and those that the front web server keeps open between requests
// (its keep-connection flag), which a job hands back with its finished
// request record. The connections are watched in one epoll set, each for
// one arrival at a time: a record given back is watched from the giving
// thread on, without waking the watching thread, which wakes only when a
// request arrives. That thread waits until a connection's request has
// arrived whole and only then hands the record to `dispatch` (which runs it
// as a job), so that a request sent slowly holds no thread of the pool
// while it arrives. Up to WHOLE_LIMIT the thread only looks at what has
// arrived (without taking it from the socket): a connection whose request
// is still partly there is looked at again after a short pause, growing
// while nothing more comes. A larger request is taken from the socket
// record by record as it arrives, in the same looks, its body beyond what
// the request core keeps (http::HTTPCommand::MAX_REQUEST_BODY_SIZE) left
// out; at most TAKEN_AT_MOST bytes are so held for all connections
// together, and a connection that would pass them waits in its socket. The
// job reads the request with readNext on its own thread: the memory libfcgi
// takes for a request is taken and freed by one thread, and its read never
// waits on the peer. Connections are never read by the accept loop, so no
// connection can hold up a new one.
//
// Deadlines: a new connection whose request has not arrived whole within the
// read limit is closed, and so is a kept connection whose request has begun
// and not arrived whole within it. A kept connection may stay idle for the
// idle limit (longer than nginx keeps an idle connection to its upstream, so
// that nginx normally closes it first), and at most `idleAtMost` kept
// connections wait idle at once: a record given back beyond them is closed
// at once, its answer complete. So a peer of the socket that asks for kept
// connections and never uses them holds a bounded number of descriptors for
// a bounded time; when descriptors run short, closeOldest ends the waiting
// connections that have waited longest, the idle ones first. A connection
// that the front web server closes is freed by the read. The thread ends a
// few seconds after its last connection has gone.

#include "hubrex_export.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct FCGX_Request;

namespace utils {
class Thread;
}

namespace launcher {

class HUBREX_EXPORT KeptConnections {
public:
    // The record, and the request's cookie header as it arrived (empty when
    // it has none, or the request was dispatched before it arrived whole).
    using Dispatch = std::function<void(FCGX_Request*, const std::string& cookies)>;
    using Clock = std::chrono::steady_clock;

    // How long a new connection may wait before its request begins, and how
    // long a request may take to arrive whole.
    static const std::chrono::milliseconds READ_LIMIT;
    // How long a kept connection may wait idle for its next request, and how
    // many may wait idle at once.
    static const std::chrono::milliseconds IDLE_LIMIT;
    static const std::size_t IDLE_AT_MOST;
    struct Limits {
        std::chrono::milliseconds read = READ_LIMIT;
        std::chrono::milliseconds idle = IDLE_LIMIT;
        std::size_t idleAtMost = IDLE_AT_MOST;
    };
    // The most of a request looked at in its socket: a larger one is taken
    // from the socket as it arrives, and at most TAKEN_AT_MOST bytes of
    // requests so taken are held at once.
    static const std::size_t WHOLE_LIMIT;
    static const std::size_t TAKEN_AT_MOST;
    // The most of a request's parameters taken: a connection that sends more
    // is closed.
    static const std::size_t PARAMETERS_AT_MOST;

    explicit KeptConnections(Dispatch dispatch);
    KeptConnections(Dispatch dispatch, Limits limits);
    // Stops (see stop).
    ~KeptConnections();
    KeptConnections(const KeptConnections&) = delete;
    KeptConnections& operator=(const KeptConnections&) = delete;

    // From the accept loop: the record (allocated with new) of a connection
    // just accepted, none of its request read (keepConnection set, so that
    // readNext leaves the connection open). Watched until it has something
    // to read, for the read limit at most; freed at once after a stop.
    void takeNew(FCGX_Request* request);
    // As takeNew, for each record of a batch the accept loop took in one go.
    void takeNew(const std::vector<FCGX_Request*>& requests);
    // From a job's thread: the request record (allocated with new), already
    // finished. Kept while its connection is open, the connections have not
    // stopped and fewer than `idleAtMost` wait idle, for the idle limit;
    // freed otherwise.
    void giveBack(FCGX_Request* request);
    // Ends the thread and frees every waiting connection; records given
    // later are freed at once.
    void stop();
    // Closes up to `count` of the waiting connections, those idle longest
    // first, then those that have waited longest for their request; the
    // number closed.
    std::size_t closeOldest(std::size_t count);

    // Reads the request of a record that `dispatch` was handed; its bytes
    // have all arrived, so the read does not wait on the peer. False when
    // the connection has ended or carries no request: the record is then
    // freed. A true read is followed by readDone once the command has read
    // the body.
    bool readNext(FCGX_Request* request);
    // The request of a record handed to `dispatch` has been read (or never
    // will be): a request taken from its socket is let go, and the record
    // speaks on its connection again. Called before the record is freed or
    // answered.
    void readDone(FCGX_Request* request);

    // The connection records accepted and not yet freed (the accept loop
    // counts them in with `opened`).
    static long openConnections();
    static void opened();

    // Closes the record's connection, if open, and frees it; the record
    // holds no request (finished, or none read).
    static void free(FCGX_Request* request);

private:
    struct Waiting {
        Waiting() = default;
        Waiting(FCGX_Request* requestIn, Clock::time_point deadlineIn)
            : request(requestIn), deadline(deadlineIn)
        {
        }

        FCGX_Request* request = nullptr;
        Clock::time_point deadline = Clock::time_point::max(); // time_point::max(): none
        // A kept connection waiting for its next request (the deadline is
        // the idle limit's), not a new one or one whose request has begun.
        bool idle = false;
        // While part of a request has arrived: when to look again (until
        // then the connection is not watched), the bytes there when last
        // looked at, and the pause before the next look.
        Clock::time_point lookAgain = Clock::time_point::min();
        std::size_t arrived = 0;
        std::chrono::milliseconds pause{0};
        // Of a request larger than WHOLE_LIMIT: whether it is taken from the
        // socket, the records taken so far and the body bytes among them,
        // and the part of the next record taken with them.
        bool taking = false;
        std::string taken;
        std::string pending;
        std::size_t bodyTaken = 0;
    };
    // A connection whose request is to be dispatched, with the cookie
    // header of its request.
    struct Ready {
        FCGX_Request* request;
        std::string cookies;
    };
    // A record whose request is read from a copy of the records taken: its
    // connection's descriptor, and the copy's.
    struct Copy {
        int connection;
        int copy;
    };

    void keep(FCGX_Request* request, Clock::time_point deadline, bool idle);
    // Under the mutex: watches the connection until its request arrives;
    // false when it cannot be watched.
    bool watchConnection(FCGX_Request* request, Clock::time_point deadline, bool idle);
    // Under the mutex: the entry leaves the idle connections.
    void leaveIdle(Waiting& entry);
    // The thread's body: watch, and what it leaves when it ends.
    void run();
    // Waits for connections whose request arrives and dispatches them,
    // until the object stops or the thread idles out.
    void watch();
    // Closes the waiting connections whose time is over and looks at the
    // connections whose pause is over; the time until the next deadline or
    // look in milliseconds (-1: none).
    int expire(std::vector<Ready>& ready);
    // Under the mutex: looks at the connection's bytes. When its request
    // has arrived whole (or the connection has ended) it stops being watched
    // and joins `ready`; one that sent what is no request joins `ended`;
    // otherwise its next look is planned, or it is watched again.
    void lookAt(int connection, std::vector<Ready>& ready, std::vector<FCGX_Request*>& ended,
                Clock::time_point now);
    // Under the mutex: takes the whole records of a request larger than
    // WHOLE_LIMIT from the socket (`length` bytes of it in the buffer, then
    // those left in the socket); true when its last record is among them.
    bool take(int connection, Waiting& entry, std::size_t& length, bool& foreign);
    // Under the mutex: the connection leaves the waiting ones.
    void forget(std::unordered_map<int, Waiting>::iterator entry);
    // Under the mutex: plans the next look at a connection whose request
    // is partly there, `bytes` of it in the socket.
    void lookLater(Waiting& entry, std::size_t bytes, Clock::time_point now);
    // Reads the next request of the record's descriptor; false (the record
    // freed) when none came whole.
    bool acceptNext(FCGX_Request* request);
    // Reads the request of a record from a copy of the records taken.
    bool readTaken(FCGX_Request* request, const std::string& taken);
    // Hands each record to `dispatch`.
    void dispatch(std::vector<Ready>& ready);
    // Under the mutex: starts the thread if it does not run; false when the
    // connections have stopped or no thread can be made.
    bool startThread();
    void wake();

    Dispatch m_dispatch;
    const std::chrono::milliseconds m_readLimit;
    const std::chrono::milliseconds m_idleLimit;
    const std::size_t m_idleAtMost;
    // The waiting connections that are idle, and whether a record given
    // back was closed for their bound since the count was last below it.
    std::size_t m_idle = 0;
    bool m_idleFull = false;
    std::mutex m_mutex;
    // The connections waiting for their request, by descriptor; each is in
    // the epoll set, watched for one arrival at a time, except while it
    // pauses between looks.
    std::unordered_map<int, Waiting> m_waiting;
    // No waiting connection has a deadline or a look before this time.
    Clock::time_point m_nextLook;
    // The records taken of requests dispatched and not yet read, and the
    // records read from a copy; the bytes taken that are held.
    std::unordered_map<const FCGX_Request*, std::string> m_arrived;
    std::unordered_map<const FCGX_Request*, Copy> m_copies;
    std::size_t m_taken = 0;
    // The entries of both, read without the mutex: a record's entry is
    // made before the record is handed on, so a record finds none when none
    // are held.
    std::atomic<std::size_t> m_held{0};
    // The peek buffer, used under the mutex.
    std::vector<unsigned char> m_buffer;
    bool m_stopped;
    // Set by the thread when it ends for want of connections.
    bool m_threadEnded;
    int m_wake;
    // The epoll set of the waiting connections and the wake-up.
    int m_epoll;
    std::unique_ptr<utils::Thread> m_thread;
};

} // namespace launcher
