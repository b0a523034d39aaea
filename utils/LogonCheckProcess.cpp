#include "utils/LogonCheckProcess.h"

#include "utils/WriteAll.h"

#include "utils/InstallHome.h"
#include "utils/SystemFacts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace utils {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return true;
}

// The environment of the program: a fixed PATH for the helpers PAM modules
// run, and the sanitizers' settings of a test build.
std::vector<std::string> programEnvironment()
{
    std::vector<std::string> environment = {
        "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            environment.push_back(std::string(name) + "=" + value);
        }
    }
    return environment;
}

// Reads until the program closes its output or the deadline passes (then
// `late` is set).
// The bytes and the error it writes: two outputs of one read.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool readReply(int fd, std::chrono::steady_clock::time_point deadline, std::string& bytes, std::string& error,
               bool& late)
{
    char buffer[1024];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            error = "no answer in time";
            late = true;
            return false;
        }
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            error = systemfacts::errorText(errno);
            return false;
        }
        if (ready == 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = systemfacts::errorText(errno);
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > logoncheck::MAX_REPLY) {
            error = "answer too long";
            return false;
        }
    }
}

// Waits for the program to end: until the deadline when it may still end by
// itself, then (or at once, when `kill`) after killing its whole process
// group. True when it ended by itself with status 0; `late` when the
// deadline ended it.
bool reap(pid_t child, bool kill, std::chrono::steady_clock::time_point deadline, bool& late)
{
    int status = 0;
    pid_t waited = 0;
    while (!kill) {
        waited = ::waitpid(child, &status, WNOHANG);
        if (waited == child) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (waited < 0 && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            late = true;
            kill = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::kill(-child, SIGKILL);
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return false;
}

} // namespace

std::string defaultLogonCheckProgram()
{
    std::string program;
    if (!ProcessInstallHome::runningProgram(program)) {
        return "OrvikLogonCheck";
    }
    program.erase(program.rfind('/') + 1);
    return program + "OrvikLogonCheck";
}

// A fresh start for the program: no signal blocked, every signal at its
// default action, a process group of its own.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        ::posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&m_attributes, &none);
        ::posix_spawnattr_setsigdefault(&m_attributes, &all);
        ::posix_spawnattr_setpgroup(&m_attributes, 0);
        ::posix_spawnattr_setflags(&m_attributes,
                                   POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

LogonCheckRun runLogonCheck(const std::string& program, const logoncheck::Request& request,
                            std::chrono::steady_clock::time_point deadline, logoncheck::Reply& reply,
                            std::string& error)
{
    std::string bytes = logoncheck::encode(request);
    Descriptor inputRead, inputWrite, outputRead, outputWrite;
    if (bytes.size() > logoncheck::MAX_REQUEST) {
        ::explicit_bzero(&bytes[0], bytes.size());
        error = "request too long";
        return LogonCheckRun::Failed;
    }
    // The whole request goes into the pipe before the program starts: it is far
    // smaller than a pipe's buffer, so the write neither blocks nor meets a
    // reader that has already gone (no SIGPIPE).
    const bool written = makePipe(inputRead, inputWrite) && writeAll(inputWrite.get(), bytes);
    ::explicit_bzero(&bytes[0], bytes.size());
    inputWrite.reset();
    if (!written || !makePipe(outputRead, outputWrite)) {
        error = systemfacts::errorText(errno);
        return LogonCheckRun::Failed;
    }

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<std::string> environment = programEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(&entry[0]);
    }
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {&name[0], nullptr};
    pid_t child = 0;
    const SpawnAttributes attributes;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, attributes.get(), argv, envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    inputRead.reset();
    outputWrite.reset();
    if (spawned != 0) {
        error = "cannot run " + program + ": " + systemfacts::errorText(spawned);
        return LogonCheckRun::Failed;
    }

    std::string answer;
    bool late = false;
    const bool read = readReply(outputRead.get(), deadline, answer, error, late);
    const bool ended = reap(child, !read, deadline, late);
    if (read && !ended) {
        error = program + " did not end normally";
    }
    if (!read || !ended) {
        return late ? LogonCheckRun::Late : LogonCheckRun::Failed;
    }
    if (!logoncheck::decode(answer, reply)) {
        error = "unreadable answer from " + program;
        return LogonCheckRun::Failed;
    }
    return LogonCheckRun::Answered;
}

} // namespace utils
