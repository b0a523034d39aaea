/*
 * Runs the service in the foreground and reports its state to the service manager. Startup drives
 * the whole life: it blocks the stop signals, announces readiness, then waits for a signal and
 * shuts down. The signals should be blocked before other threads start, since a new thread
 * inherits its creator's mask. Reporting is best effort: without a usable NOTIFY_SOCKET the
 * service runs just the same.
 */
#include "utils/SystemServiceRunner.h"

#include "utils/Logger.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace utils {

namespace {

// Blocking and waiting both use this set, so they cannot disagree. SIGHUP is included because its
// default action would end the process.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

ServiceRunner::ServiceRunner(std::string name) : m_name(std::move(name)) {}

void ServiceRunner::blockStopSignals()
{
    const sigset_t set = stopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int ServiceRunner::Startup()
{
    LOG_FUNCTION_ENTRY();
    formatted_log_t(INFO, "Startup() - entering");
    // Must come before RUNNING is announced: a stop sent right after that stays pending for
    // sigwait instead of killing the process.
    blockStopSignals();
    m_state = START_PENDING;
    LOG_FUNCTION_ENTRY();
    ChangeStatus(RUNNING);

    const sigset_t set = stopSignals();
    int result = 0;
    for (;;) {
        int signal = 0;
        // sigwait returns the error number itself and does not set errno; that number becomes the
        // result of Startup.
        result = ::sigwait(&set, &signal);
        if (result != 0) {
            break;
        }
        if (signal == SIGHUP) {
            formatted_log_t(DEBUG, "SIGHUP ignored");
            continue;
        }
        formatted_log_t(INFO, "Control() - received a STOP code");
        ChangeStatus(STOP_PENDING);
        formatted_log_t(INFO, "Control() - calling OnStop()");
        OnStop();
        formatted_log_t(INFO, "Control() - after calling OnStop()");
        ChangeStatus(STOPPED);
        break;
    }
    formatted_log_t(INFO, "Startup() - returning");
    return result;
}

// Only RUNNING and STOP_PENDING are reported; other states are just recorded.
void ServiceRunner::ChangeStatus(int state)
{
    m_state = state;
    if (state == RUNNING) {
        notify("READY=1");
    } else if (state == STOP_PENDING) {
        notify("STOPPING=1");
    }
}

void ServiceRunner::OnStop()
{
    LOG_FUNCTION_ENTRY();
}

void ServiceRunner::notify(const std::string& message)
{
    const char* path = std::getenv("NOTIFY_SOCKET");
    if (path == nullptr || (path[0] != '/' && path[0] != '@')) {
        return;
    }
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(path);
    // The path must leave room for a null byte: sun_path has 108 bytes on Linux, so 107 characters
    // is the longest accepted.
    if (length >= sizeof address.sun_path) {
        return;
    }
    std::memcpy(address.sun_path, path, length);
    if (address.sun_path[0] == '@') {
        address.sun_path[0] = '\0'; // abstract socket name
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    // The exact length matters for abstract names, where trailing zero bytes would count as part
    // of the name. "@abc" gives 2 + 4 = 6 bytes on Linux.
    const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
    if (::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
                 size) < 0) {
        formatted_log_t(WARNING, "cannot notify the service manager");
    }
    ::close(fd);
}

} // namespace utils
