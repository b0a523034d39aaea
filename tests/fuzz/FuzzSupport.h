#pragma once

// What several fuzz targets share: a temporary install home set up before
// the server's code first reads ORVIKHOME, a way to silence the code's own
// printf output around a call, and the loopback sockets through which the
// targets whose parser reads only from a socket get their bytes.
//
// Everything here aborts on a failure of its own (a socket that cannot be
// made is no finding of the code under test, but the run cannot go on).

#include "FuzzTarget.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// The input as text.
inline std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

[[noreturn]] inline void fail(const char* what)
{
    std::perror(what);
    std::abort();
}

// A temporary install home, exported as ORVIKHOME, removed at exit. It sits
// in a memory file system when the host has one (some targets write files
// for every input), and its configuration keeps the log small: critical
// lines only, one small file.
class Home {
public:
    static Home& instance()
    {
        static Home home;
        return home;
    }

    const std::filesystem::path& path() const { return m_path; }

    // Writes a file below the home, creating its folders.
    void write(const std::string& relative, const std::string& contents) const
    {
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }

    // Copies a file into the home.
    void copy(const std::filesystem::path& from, const std::string& relative) const
    {
        std::ifstream in(from, std::ios::binary);
        if (!in) {
            fail(from.c_str());
        }
        std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        write(relative, contents);
    }

private:
    Home()
    {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/orvik-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            fail("mkdtemp");
        }
        m_path = pattern;
        for (const char* folder : {"bin", "conf", "Logs", "plugins"}) {
            std::filesystem::create_directories(m_path / folder);
        }
        write("conf/Orvik.conf",
              "log_level = 1\nlog_cache_mode = 0\nlog_file_count = 1\nlog_file_size = 1\n");
        ::setenv("ORVIKHOME", m_path.c_str(), 1);
    }
    ~Home()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::filesystem::path m_path;
};

// Standard output goes nowhere while the object lives (the code under test
// prints progress lines of its own; libFuzzer and the driver report on
// standard error and after the call).
class QuietStdout {
public:
    QuietStdout()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0) {
            fail("redirecting standard output");
        }
        ::close(nowhere);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved = -1;
};

// A descriptor closed with the object.
class Socket {
public:
    explicit Socket(int fd = -1) : m_fd(fd) {}
    ~Socket() { reset(); }
    Socket(Socket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Socket& operator=(Socket&& other) noexcept
    {
        if (this != &other) {
            reset(other.m_fd);
            other.m_fd = -1;
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    // Closes with a reset instead of the orderly end, so that no TIME_WAIT
    // entry outlives the connection (a long run opens many thousands).
    void abort()
    {
        if (m_fd >= 0) {
            const linger now{1, 0};
            ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        }
        reset();
    }

private:
    int m_fd;
};

// A TCP listener on 127.0.0.1 and a port of the system's choice.
class LoopbackListener {
public:
    LoopbackListener() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket.get() < 0 ||
            ::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket.get(), 16) != 0 ||
            ::getsockname(m_socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            fail("loopback listener");
        }
        m_port = ntohs(address.sin_port);
    }

    int port() const { return m_port; }

    Socket accept() const
    {
        Socket connection(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.get() < 0) {
            fail("accept");
        }
        return connection;
    }

private:
    Socket m_socket;
    int m_port = 0;
};

// A connection to 127.0.0.1:port.
inline Socket connectLoopback(int port)
{
    Socket connection(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connection.get() < 0 ||
        ::connect(connection.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        fail("connect to the loopback listener");
    }
    return connection;
}

// Sends what the peer takes without waiting (the caller reads nothing
// meanwhile); the number of bytes sent.
inline std::size_t sendWithoutWaiting(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(count);
    }
    return sent;
}

// Sends everything while the peer reads on its own thread; stops early when
// the peer has closed.
inline void sendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

// Everything the peer sends until it closes (at most `timeoutMs` of silence).
inline std::string receiveAll(int fd, int timeoutMs)
{
    std::string received;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, timeoutMs) <= 0) {
            fail("the peer neither answered nor closed");
        }
        char buffer[4096];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return received;
        }
        received.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace fuzz
