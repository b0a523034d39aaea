/*
 * Exercises the client socket over real loopback connections. Each peer is a OneShotServer, which
 * accepts one connection on its own thread and plays a script, while the test body acts as the
 * client and checks return codes: 0 for success, -1 for a failed connect, 1 for a failed send or
 * for closing twice. Destroying the server joins its thread, so a script has to come to an end
 * before its test can.
 */
#include "utils/Socket.h"

#include "TestCommands.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

namespace {

// A receive time-out that only a server that never answers reaches (the
// server thread may run late on a loaded machine).
constexpr int RECEIVE_LIMIT_MS = 60000;

// A listener on 127.0.0.1 that serves one connection with a script.
class OneShotServer {
public:
    explicit OneShotServer(std::function<void(int)> script)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address;
        std::memset(&address, 0, sizeof address);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        // The address was bound with port 0, so the kernel chose a free port and getsockname
        // filled it in. Listening starts before the thread does, so a client can connect as soon
        // as the constructor returns.
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, script] {
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer >= 0) {
                script(peer);
                ::close(peer);
            }
        });
    }
    // Shutting down the listener wakes an accept() that no client ever reached, so the join does
    // not hang. The descriptor is closed only after the join, while no thread can still be using
    // it.
    ~OneShotServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// MSG_NOSIGNAL keeps a client that has already gone from killing the test process with SIGPIPE.
void sendText(int fd, const char* text)
{
    ssize_t ignored = ::send(fd, text, std::strlen(text), MSG_NOSIGNAL);
    (void)ignored;
}

// Reads byte by byte so that nothing behind the line end is taken from the connection. The '\n' is
// part of the result; if the peer closes or the read fails, the text so far comes back without it.
std::string readLine(int fd)
{
    std::string line;
    char c;
    while (::recv(fd, &c, 1, 0) == 1) {
        line += c;
        if (c == '\n') {
            break;
        }
    }
    return line;
}

} // namespace

TEST(Socket, SmtpStyleExchangeWithAReplyInTwoParts)
{
    // Written by the server thread. The inner block ends the server, and so joins that thread,
    // before the last check reads the string.
    std::string received;
    {
        OneShotServer server([&received](int peer) {
            sendText(peer, "220 mail.example ready\r\n");
            received = readLine(peer);
            sendText(peer, "250-first part ");
            // The pause makes the reply arrive in two pieces, so the client has to read on after a
            // part without a line end.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sendText(peer, "and the rest\r\n");
            // Waiting for the client's QUIT keeps the connection open until the client has read
            // the whole reply.
            readLine(peer);
        });
        utils::PosixSocket socket(RECEIVE_LIMIT_MS);
        ASSERT_EQ(0, socket.open());
        ASSERT_EQ(0, socket.connect("127.0.0.1", server.port()));
        char buffer[utils::Socket::BUFFER_SIZE];
        EXPECT_EQ(0, socket.recv(buffer));
        EXPECT_STREQ("220 mail.example ready\r\n", buffer);
        EXPECT_EQ(0, socket.send("EHLO orvik\r\n"));
        EXPECT_EQ(0, socket.recv(buffer));
        EXPECT_STREQ("and the rest\r\n", buffer); // the buffer holds the last read
        EXPECT_EQ(0, socket.send("QUIT\r\n"));
        EXPECT_EQ(0, socket.close());
        EXPECT_EQ(1, socket.close());
    }
    EXPECT_EQ("EHLO orvik\r\n", received);
}

TEST(Socket, ReplyWithoutLineEndEndsAtTimeOutOrClose)
{
    {
        // The server keeps the connection open until the read has ended (a
        // minute at most), so only the 200 ms time-out can end it in time.
        std::promise<void> readEnded;
        std::shared_future<void> ended = readEnded.get_future().share();
        OneShotServer server([ended](int peer) {
            sendText(peer, "2");
            ended.wait_for(testsupport::WAIT_LIMIT);
        });
        utils::PosixSocket socket(200);
        socket.open();
        ASSERT_EQ(0, socket.connect("localhost", server.port()));
        char buffer[utils::Socket::BUFFER_SIZE];
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(0, socket.recv(buffer));
        // The server holds the connection for up to WAIT_LIMIT, so a read that ended only because
        // the server closed would miss this bound.
        EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WAIT_LIMIT / 2);
        // Releases the script; otherwise the server's destructor would wait out the rest of the
        // limit.
        readEnded.set_value();
        socket.close();
    }
    {
        OneShotServer server([](int peer) { sendText(peer, "421 closing"); });
        utils::PosixSocket socket(RECEIVE_LIMIT_MS);
        socket.open();
        ASSERT_EQ(0, socket.connect("127.0.0.1", server.port()));
        char buffer[utils::Socket::BUFFER_SIZE];
        EXPECT_EQ(0, socket.recv(buffer)); // peer closed: ends after the extra reads
        socket.close();
    }
}

TEST(Socket, SendingToAClosedPeerFailsWithoutSigpipe)
{
    OneShotServer server([](int) {});
    utils::PosixSocket socket(500);
    socket.open();
    ASSERT_EQ(0, socket.connect("127.0.0.1", server.port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string big(64 * 1024, 'x');
    int result = 0;
    // The first sends may still succeed, as the kernel buffers data until the peer's reset is
    // noticed. Twenty rounds of 64 KiB offer 1.25 MiB, and the loop stops at the first failure.
    for (int i = 0; i < 20 && result == 0; ++i) {
        result = socket.send(big.c_str());
    }
    EXPECT_EQ(1, result); // and the process is still alive
    socket.close();
}

TEST(Socket, ConnectFailures)
{
    utils::PosixSocket socket(500);
    socket.open();
    // The top-level name "invalid" is reserved and never resolves. The next two attempts fail at
    // the port instead: one with no listener, one with number 0.
    EXPECT_EQ(-1, socket.connect("no-such-host.invalid", 25));
    EXPECT_EQ(-1, socket.connect("127.0.0.1", systemtest::freeLoopbackPort()));
    EXPECT_EQ(-1, socket.connect("127.0.0.1", 0));
    EXPECT_EQ(0, socket.close()); // the socket stayed open after the failed attempts
}

TEST(Socket, InstanceOpensAFreshSocketOnEveryCall)
{
    utils::Socket* first = utils::Socket::get_instance();
    EXPECT_EQ(0, first->close());
    utils::Socket* again = utils::Socket::get_instance();
    EXPECT_EQ(first, again);
    // The object was closed above, so a 0 here shows that the second get_instance() opened it
    // again.
    EXPECT_EQ(0, again->close());
    EXPECT_EQ(1, again->close());
}
