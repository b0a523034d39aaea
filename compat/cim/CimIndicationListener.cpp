/*
 * Runs a small HTTP server on one thread of its own. The caller's thread binds and listens in
 * start(), so a port problem is reported there, and only then starts run(), which accepts one
 * connection at a time and gives it to serve(). That reads one request, checks it step by step,
 * answers it and passes the decoded instance to the consumer. The two threads share the atomic
 * stop flag and the listening socket, which stop() closes only after the thread has ended.
 */
#include "compat/cim/CimIndicationListener.h"

#include "compat/cim/CimException.h"
#include "compat/cim/CimReplyDecoding.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace cim {

namespace {

// Bounds one wait in recv, so a silent sender cannot hold up the single serving thread for longer
// than this between two pieces of data.
const int READ_TIMEOUT_SECONDS = 5;

const char* const EXPORT_RESPONSE = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                    "<CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\"><MESSAGE ID=\"1\" "
                                    "PROTOCOLVERSION=\"1.0\"><SIMPLEEXPRSP><EXPMETHODRESPONSE "
                                    "NAME=\"ExportIndication\"/></SIMPLEEXPRSP></MESSAGE></CIM>";

// Repeats send from the offset reached, since one call may take only part of the text. A failed
// send ends it silently: the peer gets a cut reply and the caller is not told. MSG_NOSIGNAL turns
// a closed peer into an error return instead of a SIGPIPE, which by default ends the process.
void sendAll(int connection, const std::string& text)
{
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += std::size_t(n);
    }
}

// The connection and the HTTP status: a status is a constant at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void reply(int connection, int status, const char* reason, const std::string& extraHeaders = "",
           const std::string& body = "")
{
    std::ostringstream out;
    out << "HTTP/1.1 " << status << " " << reason << "\r\n"
        << extraHeaders << "Content-Length: " << body.size() << "\r\nConnection: close\r\n";
    // Without a body the reply still carries "Content-Length: 0", so the peer knows that nothing
    // follows the blank line.
    if (!body.empty()) {
        out << "Content-Type: application/xml; charset=\"utf-8\"\r\n";
    }
    out << "\r\n" << body;
    sendAll(connection, out.str());
}

// The value of a header (case-insensitive name), trimmed; empty when absent.
std::string header(const std::string& head, const char* name)
{
    std::istringstream lines(head);
    std::string line;
    const std::size_t length = std::strlen(name);
    while (std::getline(lines, line)) {
        // The size test comes first because it makes line[length] valid. Requiring the colon right
        // after the name keeps "CIMExport" from matching a "CIMExportMethod" line.
        if (line.size() > length && line[length] == ':' && ::strncasecmp(line.c_str(), name, length) == 0) {
            std::string value = line.substr(length + 1);
            const std::size_t first = value.find_first_not_of(" \t");
            // getline cuts at "\n" only, so the line still ends in "\r", which has to go too: "
            // 42\r" becomes "42".
            const std::size_t last = value.find_last_not_of(" \t\r");
            return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        }
    }
    return std::string();
}

} // namespace

CimIndicationListener::CimIndicationListener(const std::string& address, unsigned port, Consumer consumer)
    : m_address(address), m_port(port), m_consumer(std::move(consumer))
{
}

CimIndicationListener::~CimIndicationListener()
{
    stop();
}

bool CimIndicationListener::start(std::string& problem)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_port));
    if (::inet_pton(AF_INET, m_address.c_str(), &address.sin_addr) != 1) {
        problem = "not an IPv4 address: " + m_address;
        return false;
    }
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_socket, 16) != 0) {
        // Built before the close below, which could overwrite errno.
        problem =
            std::string("cannot listen on port ") + std::to_string(m_port) + ": " + std::strerror(errno);
        if (m_socket >= 0) {
            ::close(m_socket);
            m_socket = -1;
        }
        return false;
    }
    socklen_t size = sizeof(address);
    // Replaces the port asked for by the one the system bound, which differs when 0 was asked for.
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        m_port = ntohs(address.sin_port);
    }
    // Cleared before the thread exists; after an earlier stop() the flag is still set and run()
    // would return at once.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

// The flag is seen after the current poll, 100 ms at most, or after the request being served. The
// consumer must not call this, since it runs on the very thread that is joined here.
void CimIndicationListener::stop()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Only after the join, so that run() never polls or accepts on a closed descriptor.
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

void CimIndicationListener::run()
{
    while (!m_stop) {
        pollfd waiting{m_socket, POLLIN, 0};
        // The short time-out is what lets the loop look at the stop flag while nobody connects. A
        // time-out and a failed poll are handled alike.
        if (::poll(&waiting, 1, 100) <= 0) {
            continue;
        }
        sockaddr_in peer{};
        socklen_t size = sizeof(peer);
        const int connection = ::accept4(m_socket, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {0};
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof(text));
        timeval timeout{READ_TIMEOUT_SECONDS, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        serve(connection, text);
        ::close(connection);
    }
}

void CimIndicationListener::serve(int connection, const std::string& peer)
{
    std::string request;
    std::size_t headEnd = std::string::npos;
    char buffer[4096];
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
        // Tested before each read, so the text can pass the limit by up to one buffer before it is
        // refused.
        if (request.size() > MAX_HEADER_BYTES) {
            reply(connection, 431, "Request Header Fields Too Large");
            return;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return;
        }
        request.append(buffer, std::size_t(n));
    }
    // Keeps the line end of the last header and drops the blank line. What follows is the start of
    // the body, which may have arrived in the same read as the headers.
    const std::string head = request.substr(0, headEnd + 2);
    std::string body = request.substr(headEnd + 4);
    // The 11 characters include the space after the path, so "POST /test2 " does not match.
    if (head.compare(0, 11, "POST /test ") != 0) {
        reply(connection, 404, "Not Found");
        return;
    }
    const std::string lengthText = header(head, "Content-Length");
    char* end = nullptr;
    const unsigned long length = std::strtoul(lengthText.c_str(), &end, 10);
    // A missing length, trailing text such as "12x" and a number over the limit all get 413. The
    // body's size is therefore known and bounded before the rest of it is read.
    if (lengthText.empty() || *end != '\0' || length > MAX_BODY_BYTES) {
        reply(connection, 413, "Payload Too Large");
        return;
    }
    while (body.size() < length) {
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return;
        }
        body.append(buffer, std::size_t(n));
    }
    // Drops bytes received beyond the announced length, so the parser sees the body alone.
    body.resize(length);
    if (::strcasecmp(header(head, "CIMExport").c_str(), "MethodRequest") != 0 ||
        ::strcasecmp(header(head, "CIMExportMethod").c_str(), "ExportIndication") != 0) {
        reply(connection, 400, "Bad Request", "CIMError: header-mismatch\r\n");
        return;
    }
    CimInstance indication;
    try {
        indication = decodeExportIndication(body);
    } catch (const CimException&) {
        reply(connection, 400, "Bad Request", "CIMError: request-not-valid\r\n");
        return;
    }
    // The answer goes out before the consumer runs, so the sender need not wait for the consumer's
    // work; the next connection does.
    reply(connection, 200, "OK", "CIMExport: MethodResponse\r\n", EXPORT_RESPONSE);
    m_consumer(peer, indication);
}

} // namespace cim
