#include "launcher/ListeningSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace launcher {

namespace {

bool parsePort(const std::string& text, unsigned short& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long value = std::stoul(text);
    if (value < 1 || value > 65535) {
        return false;
    }
    port = static_cast<unsigned short>(value);
    return true;
}

} // namespace

int openListeningSocket(const std::string& address, const std::string& port, int backlog, std::string& error)
{
    unsigned short number = 0;
    if (!parsePort(port, number)) {
        error = "invalid listening port '" + port + "'";
        return -1;
    }
    in_addr host{};
    if (::inet_pton(AF_INET, address.c_str(), &host) != 1) {
        error = "invalid listening address '" + address + "'";
        return -1;
    }
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0) {
        error = std::strerror(errno);
        return -1;
    }
    const int on = 1;
    ::setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = host;
    local.sin_port = htons(number);
    if (::bind(listening, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::listen(listening, backlog > 0 ? backlog : SOMAXCONN) != 0) {
        error = std::strerror(errno);
        ::close(listening);
        return -1;
    }
    return listening;
}

} // namespace launcher
