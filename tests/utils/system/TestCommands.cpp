/*
 * Gives the system-layer tests scratch folders, child processes and loopback ports. Processes are
 * started with posix_spawnp and collected separately, so a test can let a program run while it
 * does other work or do both steps in one call. Failures of processes come back as -1, whereas a
 * file that cannot be opened or a missing port throws.
 */
#include "TestCommands.h"

#include <boost/filesystem.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace fs = boost::filesystem;

namespace systemtest {

TempFolder::TempFolder()
{
    // Each percent sign becomes a random hex digit, so tests running side by side get separate
    // folders.
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("orvik-sys-%%%%-%%%%-%%%%");
    fs::create_directories(dir);
    m_path = dir.string();
}

TempFolder::~TempFolder()
{
    // Taking the error code keeps remove_all from throwing out of the destructor; a folder that
    // cannot be removed stays behind.
    boost::system::error_code ec;
    fs::remove_all(m_path, ec);
}

void TempFolder::write(const std::string& relative, const std::string& text) const
{
    writeBytes(relative, std::vector<unsigned char>(text.begin(), text.end()));
}

void TempFolder::writeBytes(const std::string& relative, const std::vector<unsigned char>& bytes) const
{
    const fs::path target = fs::path(m_path) / relative;
    fs::create_directories(target.parent_path());
    // An existing file is replaced, not extended.
    std::ofstream out(target.string(), std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + target.string());
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The child reads its input from a pipe that is filled and closed here. Input larger than the pipe
// holds blocks this call until the child reads.
int startProcess(const std::vector<std::string>& argv, const std::string& log, const std::string& input)
{
    int pipeFds[2];
    // Close-on-exec keeps the child from inheriting the write end; holding it, the child would
    // never see the end of its input. The copy made on descriptor 0 does stay open.
    if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    const std::string output = log.empty() ? "/dev/null" : log;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // posix_spawnp needs a null pointer after the last argument.
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (spawned == 0 && !input.empty()) {
        ssize_t ignored = ::write(pipeFds[1], input.data(), input.size());
        (void)ignored;
    }
    ::close(pipeFds[1]);
    return spawned == 0 ? child : -1;
}

int waitProcess(int pid)
{
    // Takes the -1 of a failed start, so the two calls can be chained; waitpid would read 0 or -1
    // as a wait for other children.
    if (pid <= 0) {
        return -1;
    }
    int status = 0;
    // A signal may interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runWithInput(const std::vector<std::string>& argv, const std::string& input, const std::string& log)
{
    return waitProcess(startProcess(argv, log, input));
}

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero here, so the system picks a free one and getsockname reads it back.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

bool portAccepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

} // namespace systemtest
