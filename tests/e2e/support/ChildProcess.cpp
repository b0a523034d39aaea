#include "e2e/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        stop(SIGKILL, std::chrono::seconds(10));
    }
}

void ChildProcess::start(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment, const std::string& outputFile)
{
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string::size_type equals = text.find('=');
        if (equals != std::string::npos) {
            merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& setting : environment) {
        merged[setting.first] = setting.second;
    }
    std::vector<std::string> envText;
    envText.reserve(merged.size());
    for (const auto& setting : merged) {
        envText.push_back(setting.first + "=" + setting.second);
    }
    std::vector<char*> envp;
    envp.reserve(envText.size() + 1);
    for (std::string& text : envText) {
        envp.push_back(&text[0]);
    }
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    argp.reserve(args.size() + 1);
    for (std::string& text : args) {
        argp.push_back(&text[0]);
    }
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child gets a clean signal mask and default dispositions.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int result = posix_spawn(&m_pid, argp[0], &actions, &attributes, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(result));
    }
}

bool ChildProcess::reap(int& exitCode, bool wait)
{
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, wait ? 0 : WNOHANG);
    if (done != m_pid) {
        return false;
    }
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
    return true;
}

bool ChildProcess::running()
{
    if (m_pid <= 0) {
        return false;
    }
    return !reap(m_exitCode, false);
}

int ChildProcess::stop(int signal, std::chrono::seconds limit)
{
    if (m_pid <= 0) {
        return m_exitCode;
    }
    ::kill(m_pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (reap(m_exitCode, false)) {
            return m_exitCode;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(m_pid, SIGKILL);
    int ignored = 0;
    reap(ignored, true);
    m_exitCode = -1;
    return -1;
}

} // namespace e2e
