#pragma once

// Runs the server in the foreground as a service: reports itself running
// and waits for SIGTERM or SIGINT, then runs the stop sequence (stop
// pending, stopped). Status changes go to systemd's notification socket
// ($NOTIFY_SOCKET) when there is one.
//
// The stop signals must be blocked in every thread, so main blocks them
// before it starts any thread:
//
//     utils::ServiceRunner::blockStopSignals();

#include "utility_export.h"

#include <string>

namespace utils {

class UTILITY_EXPORT ServiceRunner {
public:
    // Service states as the service manager numbers them.
    enum State { STOPPED = 1, START_PENDING = 2, STOP_PENDING = 3, RUNNING = 4 };

    explicit ServiceRunner(std::string name);

    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread; threads
    // started afterwards inherit the mask.
    static void blockStopSignals();

    // Reports running and blocks until a stop signal; returns 0 then, or the
    // errno of a failed wait. SIGHUP is ignored.
    int Startup();

    int currentState() const { return m_state; }

private:
    void ChangeStatus(int state);
    void OnStop();
    void notify(const std::string& message);

    std::string m_name;
    int m_state = START_PENDING;
};

} // namespace utils
