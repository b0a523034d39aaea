#include "http/FastCGIClient.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testhttp {

namespace {

enum RecordType : std::uint8_t {
    BEGIN_REQUEST = 1,
    END_REQUEST = 3,
    PARAMS = 4,
    STDIN = 5,
    STDOUT = 6,
    STDERR = 7
};
const std::uint8_t VERSION = 1;
const std::uint16_t RESPONDER = 1;
const size_t HEADER_LENGTH = 8;
const size_t MAX_CONTENT = 65535;

void appendRecord(std::string& out, std::uint8_t type, std::uint16_t requestId, const std::string& content)
{
    size_t padding = (8 - content.size() % 8) % 8;
    out += static_cast<char>(VERSION);
    out += static_cast<char>(type);
    out += static_cast<char>(requestId >> 8);
    out += static_cast<char>(requestId & 0xff);
    out += static_cast<char>(content.size() >> 8);
    out += static_cast<char>(content.size() & 0xff);
    out += static_cast<char>(padding);
    out += '\0';
    out += content;
    out.append(padding, '\0');
}

// A stream is sent as records of at most MAX_CONTENT bytes, closed by an
// empty record.
void appendStream(std::string& out, std::uint8_t type, std::uint16_t requestId, const std::string& data)
{
    for (size_t pos = 0; pos < data.size(); pos += MAX_CONTENT) {
        appendRecord(out, type, requestId, data.substr(pos, MAX_CONTENT));
    }
    appendRecord(out, type, requestId, std::string());
}

void appendLength(std::string& out, size_t length)
{
    if (length < 128) {
        out += static_cast<char>(length);
        return;
    }
    out += static_cast<char>(((length >> 24) & 0x7f) | 0x80);
    out += static_cast<char>((length >> 16) & 0xff);
    out += static_cast<char>((length >> 8) & 0xff);
    out += static_cast<char>(length & 0xff);
}

std::uint8_t byteAt(const std::string& bytes, size_t pos)
{
    return static_cast<std::uint8_t>(bytes[pos]);
}

int connectTo(const std::string& socketPath, int timeoutSeconds)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof(address.sun_path)) {
        throw std::runtime_error("socket path too long: " + socketPath);
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    }
    timeval timeout{};
    timeout.tv_sec = timeoutSeconds;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        ::close(fd);
        throw std::runtime_error(std::string("connect: ") + std::strerror(error));
    }
    return fd;
}

} // namespace

std::string FastCGIClient::encodeRequest(const CgiParameters& parameters, const std::string& body,
                                         std::uint16_t requestId)
{
    std::string out;
    std::string begin;
    begin += static_cast<char>(RESPONDER >> 8);
    begin += static_cast<char>(RESPONDER & 0xff);
    begin.append(6, '\0'); // flags 0: the server closes the connection after the answer
    appendRecord(out, BEGIN_REQUEST, requestId, begin);

    std::string pairs;
    for (const auto& parameter : parameters) {
        appendLength(pairs, parameter.first.size());
        appendLength(pairs, parameter.second.size());
        pairs += parameter.first;
        pairs += parameter.second;
    }
    appendStream(out, PARAMS, requestId, pairs);
    appendStream(out, STDIN, requestId, body);
    return out;
}

FastCGIReply FastCGIClient::decodeReply(const std::string& bytes)
{
    FastCGIReply reply;
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < HEADER_LENGTH || byteAt(bytes, pos) != VERSION) {
            reply.malformed = true;
            break;
        }
        std::uint8_t type = byteAt(bytes, pos + 1);
        size_t length = (byteAt(bytes, pos + 4) << 8) | byteAt(bytes, pos + 5);
        size_t padding = byteAt(bytes, pos + 6);
        if (bytes.size() - pos - HEADER_LENGTH < length + padding) {
            reply.malformed = true;
            break;
        }
        std::string content = bytes.substr(pos + HEADER_LENGTH, length);
        pos += HEADER_LENGTH + length + padding;
        if (type == STDOUT) {
            reply.out += content;
        } else if (type == STDERR) {
            reply.err += content;
        } else if (type == END_REQUEST && content.size() >= 5) {
            reply.appStatus = (byteAt(content, 0) << 24) | (byteAt(content, 1) << 16) |
                              (byteAt(content, 2) << 8) | byteAt(content, 3);
            reply.protocolStatus = byteAt(content, 4);
            reply.ended = true;
            break;
        } else {
            reply.malformed = true;
            break;
        }
    }
    return reply;
}

FastCGIReply FastCGIClient::exchange(const std::string& socketPath, const CgiParameters& parameters,
                                     const std::string& body, int timeoutSeconds)
{
    return exchangeRaw(socketPath, encodeRequest(parameters, body), timeoutSeconds);
}

FastCGIReply FastCGIClient::exchangeRaw(const std::string& socketPath, const std::string& requestBytes,
                                        int timeoutSeconds)
{
    int fd = connectTo(socketPath, timeoutSeconds);
    size_t sent = 0;
    while (sent < requestBytes.size()) {
        ssize_t n = ::send(fd, requestBytes.data() + sent, requestBytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            break; // the server may close early (a body it does not read)
        }
        sent += static_cast<size_t>(n);
    }
    std::string received;
    char buffer[16384];
    bool timedOut = false;
    for (;;) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            timedOut = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
        received.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    FastCGIReply reply = decodeReply(received);
    reply.timedOut = timedOut;
    return reply;
}

} // namespace testhttp
