// Fuzz target of SMTP reply reading (plugins/core/eventmonitoring,
// SmtpConnection): the input is what an SMTP server sends. A loopback
// listener plays the server: the client connects to it through
// SmtpConnection::connect, the server sends the bytes and ends its side,
// and the client reads replies until readReply gives none.
//
// Only connect, readReply, send and close are used. Every reply read is one
// whole reply (its lines but the last announce more, RFC 5321 4.2.1) within
// the reply size limit, and the replies in order are a prefix of what the
// server sent: nothing is lost between replies, nothing is read twice,
// nothing is made up.

#include "FuzzSupport.h"

#include "plugins/core/eventmonitoring/SmtpConnection.h"

#include <sys/socket.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// A line "ddd-text" announces more lines of the same reply (RFC 5321 4.2.1).
bool continuationLine(std::string line)
{
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) != 0 &&
           std::isdigit(static_cast<unsigned char>(line[1])) != 0 &&
           std::isdigit(static_cast<unsigned char>(line[2])) != 0 && line[3] == '-';
}

// One whole reply: lines that each end with a line feed, every one but the
// last announcing more.
bool wholeReply(const std::string& reply)
{
    if (reply.empty() || reply.back() != '\n') {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = reply.find('\n', start);
        const bool last = end + 1 == reply.size();
        if (continuationLine(reply.substr(start, end - start)) == last) {
            return false;
        }
        if (last) {
            return true;
        }
        start = end + 1;
    }
}

const fuzz::LoopbackListener& server()
{
    static const fuzz::LoopbackListener* listening = new fuzz::LoopbackListener();
    return *listening;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Home::instance();
    plugins::SmtpConnection client;
    if (!client.connect("127.0.0.1", server().port(), 5)) {
        fuzz::fail("SmtpConnection::connect to the loopback listener");
    }
    fuzz::Socket peer = server().accept();
    const std::string bytes = fuzz::text(data, size);
    // The client reads only in readReply, on this thread: the server sends
    // what the socket buffers take and that is the whole conversation.
    const std::string sent = bytes.substr(0, fuzz::sendWithoutWaiting(peer.get(), bytes));
    ::shutdown(peer.get(), SHUT_WR);

    std::string received;
    for (;;) {
        const std::string reply = client.readReply(5);
        if (reply.empty()) {
            break;
        }
        check(wholeReply(reply));
        check(reply.size() <= plugins::SmtpReplyScan::MAX_REPLY);
        received += reply;
        check(received.size() <= sent.size() && sent.compare(0, received.size(), received) == 0);
    }
    // A reply beyond the limits closed the connection: the send may fail.
    static_cast<void>(client.send("QUIT\r\n"));
    client.close();
    check(client.readReply(5).empty());
    peer.abort();
    return 0;
}
