/*
 * Answers one-line commands on a UNIX stream socket from a single background thread. start() binds
 * and launches run(), which accepts clients one after another; serve() reads a line, calls the
 * handler and sends the reply. start() and stop() tell from m_thread whether the socket is open
 * and take no lock, so their callers must not let them overlap.
 */
#include "simulator/core/ControlSocket.h"

#include <cstring>
#include <iostream>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace drovexsim {

namespace {
constexpr std::size_t kMaxLine = std::size_t{64} * 1024;
constexpr int kPollMs = 200;
} // namespace

bool ControlSocket::start(const std::string& path)
{
    if (m_thread.joinable()) {
        return true;
    }
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof(addr.sun_path)) {
        std::cerr << "drovexsim: control socket path unusable: " << path << std::endl;
        return false;
    }
    // A stale socket of an earlier run is replaced; any other file is left alone.
    struct stat st {};
    // lstat does not follow links, so a symlink at the path stays in place and bind fails on it.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        ::unlink(path.c_str());
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    mode_t old = ::umask(077);
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::umask(old);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        std::cerr << "drovexsim: cannot listen on " << path << ": " << std::strerror(errno) << std::endl;
        ::close(fd);
        return false;
    }
    m_path = path;
    m_listen = fd;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void ControlSocket::stop()
{
    if (!m_thread.joinable()) {
        return;
    }
    m_stop = true;
    // The thread must be gone before the descriptor it polls is closed. It sees m_stop when its
    // poll ends or the current client is done.
    m_thread.join();
    ::close(m_listen);
    m_listen = -1;
    ::unlink(m_path.c_str());
}

void ControlSocket::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            serve(fd);
            ::close(fd);
        }
    }
}

void ControlSocket::serve(int fd)
{
    std::string line;
    char buf[1024];
    while (line.size() < kMaxLine && line.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) {
            return; // a silent client is dropped
        }
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n <= 0) {
            break;
        }
        line.append(buf, static_cast<std::size_t>(n));
    }
    // Text after the first newline is dropped; a line that ends because the client closed its side
    // is taken whole.
    line = line.substr(0, line.find('\n'));
    std::string answer;
    bool ok = m_handler(line, answer);
    std::string reply = (ok ? "ok\n" : "error\n") + answer;
    // An empty answer leaves "ok\n" as it is, while "ab" becomes "ok\nab\n".
    if (reply.back() != '\n') {
        reply += '\n';
    }
    const char* p = reply.data();
    std::size_t left = reply.size();
    while (left > 0) {
        // send may take only part of the reply, and without MSG_NOSIGNAL a client that has gone
        // would raise SIGPIPE in the host process.
        ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace drovexsim
