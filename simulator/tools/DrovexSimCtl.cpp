// drovexsim-ctl <socket> <control command...>
// Sends one control line to a running simulator and prints its answer; the
// exit status is 0 when the simulator accepted the line.
#include <cstring>
#include <iostream>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Exit status 0 means the first reply line was exactly "ok", 1 that it was anything else or empty,
// and 2 that the exchange failed before a reply.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: drovexsim-ctl <socket> <command...>\n";
        return 2;
    }
    sockaddr_un addr{};
    // A path as long as the field is refused too, since the copy below needs room for the
    // terminating zero.
    if (std::strlen(argv[1]) >= sizeof(addr.sun_path)) {
        std::cerr << "socket path too long\n";
        return 2;
    }
    std::string line;
    for (int i = 2; i < argc; ++i) {
        line += (i > 2 ? " " : "") + std::string(argv[i]);
    }
    line += "\n";
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, argv[1]);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        std::cerr << "cannot connect to " << argv[1] << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    // MSG_NOSIGNAL turns a connection closed by the simulator into a failed send instead of a
    // SIGPIPE that ends the process.
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        std::cerr << "cannot send\n";
        return 2;
    }
    ::shutdown(fd, SHUT_WR);
    std::string reply;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof(buf))) > 0;) {
        reply.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The reply "ok\nabc" prints "abc" and exits with 0. Without a line break the whole reply is
    // the status and nothing is printed.
    auto eol = reply.find('\n');
    std::string status = reply.substr(0, eol);
    std::cout << (eol == std::string::npos ? std::string() : reply.substr(eol + 1));
    return status == "ok" ? 0 : 1;
}
