#pragma once

// A program started by a test, with its own environment and its output in a
// file; stopped with a signal and waited for with a time limit.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace e2e {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] with the current environment plus `environment`;
    // standard output and error go to `outputFile`. Throws on failure.
    void start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
               const std::string& outputFile);
    // True while the process has not ended.
    bool running();
    // Sends the signal and waits; the exit code, 128 + signal when a signal
    // ended it, or -1 when it did not end in time (it is then killed).
    int stop(int signal, std::chrono::seconds limit);
    pid_t pid() const { return m_pid; }

private:
    bool reap(int& exitCode, bool wait);

    pid_t m_pid = -1;
    int m_exitCode = -1;
};

} // namespace e2e
