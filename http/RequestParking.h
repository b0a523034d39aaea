#pragma once

// Parking: a request whose handler has nothing to answer yet (a long poll
// before its event, a login in its delay) gives its thread back instead of
// waiting on it. The handler says what wakes the request and when it is due
// (HTTPCommand::park, allowed only where the web front can keep the command:
// HTTPCommand::mayPark); the web front then keeps the command and its
// connection, unanswered, until a wake-up of the request's channel, its
// deadline or the server's stop, and calls `resume` (on a thread of its
// own, so `resume` does only short work under no lock of the caller's). A
// resume answers the command, parks it again with a new deadline, or asks
// for the whole request to run again on a request thread.
//
// The web front installs the service that keeps parked requests while it
// runs; without one (tests of a handler, the monitor's own requests) no
// command may park and handlers wait on their thread.
//
// A handler that decides to park under a lock of its own reads the
// channel's wake count under that lock (`wakes`) and parks with it: a
// wake-up that comes between its decision and the park resumes it at once.

#include "http_export.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace http {

class HTTP_EXPORT RequestParking {
public:
    using Clock = std::chrono::steady_clock;

    // Why a parked request is resumed.
    enum class Wake {
        Signal,   // its channel was woken
        Deadline, // its deadline came
        Stop      // the server stops: it must answer now or soon
    };

    // What a resume did.
    struct Resumed {
        enum Kind {
            Answered,  // the command holds its answer: it is sent
            ParkAgain, // wait again, on `channel` (as of its `wakes`) until `deadline`
            RunAgain   // run the request again on a request thread
        };
        Kind kind = Answered;
        std::string channel;
        std::uint64_t wakes = 0;
        Clock::time_point deadline;

        static Resumed answered() { return Resumed(); }
        static Resumed parkAgain(std::string channel, std::uint64_t wakes, Clock::time_point until)
        {
            Resumed again;
            again.kind = ParkAgain;
            again.channel = std::move(channel);
            again.wakes = wakes;
            again.deadline = until;
            return again;
        }
        static Resumed runAgain()
        {
            Resumed again;
            again.kind = RunAgain;
            return again;
        }
    };

    // How a request parks.
    struct Parked {
        std::string channel;
        // The channel's wake count the handler decided on (see `wakes`).
        std::uint64_t wakes = 0;
        Clock::time_point deadline;
        std::function<Resumed(Wake)> resume;
    };

    virtual ~RequestParking();

    // Resumes every request parked on the channel (Wake::Signal).
    virtual void wake(const std::string& channel) = 0;
    // How often the channel has been woken so far.
    virtual std::uint64_t wakes(const std::string& channel) = 0;

    // The service of the running web front, or null.
    static RequestParking* installed();
    // Installs the service (null: none); the caller keeps it alive while installed.
    static void install(RequestParking* parking);
    // Wakes the channel of the installed service, if any.
    static void wakeChannel(const std::string& channel);
    // The installed service's wake count of the channel; 0 without one.
    static std::uint64_t channelWakes(const std::string& channel);
};

} // namespace http
