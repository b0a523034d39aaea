// The web front in this process on a Unix socket: the socket's mode and
// group keep every account but the front web server's out, and connections
// that send nothing or stop halfway hold up no request.
#include "launcher/FCGIWebServer.h"

#include "http/FastCGIClient.h"
#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <dirent.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// A group the process may give a file other than its own, when it has one:
// so that the test sees the socket given the configured group.
gid_t groupToGive()
{
    if (::geteuid() == 0) {
        const struct group* daemon = ::getgrnam("daemon");
        return daemon != nullptr ? daemon->gr_gid : 1;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)) + 1);
    groups.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (const gid_t group : groups) {
        if (group != ::getegid()) {
            return group;
        }
    }
    return ::getegid();
}

std::string groupName(gid_t id)
{
    const struct group* entry = ::getgrgid(id);
    return entry != nullptr ? entry->gr_name : std::to_string(id);
}

const std::string SOCKET = "run/web-front.sock";

class WebServerConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf",
                                         "installation_type = 1\nlistening_socket = " + SOCKET +
                                             "\nlistening_socket_group = " + groupName(groupToGive()) + "\n");
    }
};
::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new WebServerConfiguration);

std::string socketPath()
{
    return testsupport::processHome().file(SOCKET);
}

// A connection to the socket that stays open; -1 when none is taken.
int connectToSocket()
{
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath().c_str(), sizeof(address.sun_path) - 1);
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(client);
        return -1;
    }
    return client;
}

// Requests beside whatever the test holds open are answered (405: no plugin
// serves the path); the client's own limit bounds the wait.
void expectRequestsAnswered()
{
    for (int i = 0; i < 3; ++i) {
        const testhttp::FastCGIReply reply = testhttp::FastCGIClient::exchange(
            socketPath(), {{"REQUEST_METHOD", "GET"}, {"DOCUMENT_URI", "/veltrax/storage/bk/api/1.0/none"}},
            "", static_cast<int>(testsupport::WAIT_LIMIT.count()));
        EXPECT_FALSE(reply.timedOut) << i;
        EXPECT_EQ(0u, reply.out.find("Status:405")) << reply.out;
    }
}

// The server runs for the whole program; it stops at the end.
class WebServerSocket : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_outcome = std::async(std::launch::async, []() -> std::string {
            try {
                launcher::FCGIWebServer::get_instance()->start();
                return "returned";
            } catch (const std::exception& error) {
                return error.what();
            }
        });
        ASSERT_TRUE(testsupport::waitFor([] {
            const int client = connectToSocket();
            if (client >= 0) {
                ::close(client);
            }
            return client >= 0;
        }));
    }
    static void TearDownTestSuite()
    {
        launcher::FCGIWebServer::get_instance()->stop();
        ASSERT_EQ(std::future_status::ready, s_outcome.wait_for(testsupport::WAIT_LIMIT));
        EXPECT_EQ("returned", s_outcome.get());
        // The socket file goes with the server.
        struct stat entry {};
        EXPECT_NE(0, ::lstat(socketPath().c_str(), &entry));
    }

    static std::future<std::string> s_outcome;
};
std::future<std::string> WebServerSocket::s_outcome;

TEST_F(WebServerSocket, TheSocketIsTheConfiguredGroupsAlone)
{
    struct stat entry {};
    ASSERT_EQ(0, ::lstat(socketPath().c_str(), &entry));
    EXPECT_TRUE(S_ISSOCK(entry.st_mode));
    EXPECT_EQ(0660u, entry.st_mode & 07777);
    EXPECT_EQ(groupToGive(), entry.st_gid);
}

TEST_F(WebServerSocket, ConnectionsThatSendNothingOrStopHalfwayHoldUpNoRequest)
{
    // Each of them would have held the accept loop while it read a request.
    std::vector<int> stalled;
    for (int i = 0; i < 2; ++i) {
        stalled.push_back(connectToSocket());
        ASSERT_GE(stalled.back(), 0);
    }
    const std::string request =
        testhttp::FastCGIClient::encodeRequest({{"REQUEST_METHOD", "GET"}, {"DOCUMENT_URI", "/x"}}, "");
    const int halfway = connectToSocket();
    ASSERT_GE(halfway, 0);
    ASSERT_EQ(20, ::write(halfway, request.data(), 20));
    stalled.push_back(halfway);

    expectRequestsAnswered();
    for (const int client : stalled) {
        ::close(client);
    }
}

// More peers than the pool has threads send their requests slowly: they hold
// no thread while their requests arrive, and a request beside them is
// answered, not refused busy.
TEST_F(WebServerSocket, PeersThatSendSlowlyHoldNoThread)
{
    const auto threads = [] {
        std::size_t count = 0;
        if (DIR* tasks = ::opendir("/proc/self/task")) {
            while (const dirent* entry = ::readdir(tasks)) {
                count += entry->d_name[0] != '.' ? 1 : 0;
            }
            ::closedir(tasks);
        }
        return count;
    };
    const std::string request =
        testhttp::FastCGIClient::encodeRequest({{"REQUEST_METHOD", "GET"}, {"DOCUMENT_URI", "/x"}}, "");
    const std::size_t before = threads();
    constexpr int SLOW = 60; // beyond the 45 requests the pool runs at once
    std::vector<int> slow;
    for (int i = 0; i < SLOW; ++i) {
        slow.push_back(connectToSocket());
        ASSERT_GE(slow.back(), 0);
    }
    // A few bytes more on each, again and again: every request stays partly there.
    for (std::size_t sent = 0; sent + 8 < request.size() && sent < 40; sent += 8) {
        for (const int client : slow) {
            ASSERT_EQ(8, ::write(client, request.data() + sent, 8));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    expectRequestsAnswered();
    // The request just answered may still hold its thread for a moment.
    EXPECT_LE(threads(), before + 2);
    for (const int client : slow) {
        ::close(client);
    }
}

} // namespace
