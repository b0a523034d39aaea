// The web front in this process: a listening socket that fails for good ends
// the accept loop, the server stops in order and `start` reports the failure.
#include "WebServerTestPort.h"
#include "launcher/FCGIWebServer.h"

#include "support/WaitFor.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <future>
#include <string>
#include <thread>

namespace {

// The descriptor of this process's listening socket on the port, or -1.
int listeningDescriptor()
{
    DIR* folder = ::opendir("/proc/self/fd");
    int found = -1;
    while (dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        int listening = 0;
        socklen_t size = sizeof(listening);
        if (fd > 2 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == webServerTestPort() &&
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening) {
            found = fd;
        }
    }
    ::closedir(folder);
    return found;
}

TEST(WebServer, PersistentAcceptFailureStopsTheServerAndReportsIt)
{
    std::future<std::string> outcome = startWebServer();
    const auto deadline = std::chrono::steady_clock::now() + testsupport::WAIT_LIMIT;
    while (!connectToWebServer() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const int fd = listeningDescriptor();
    ASSERT_GE(fd, 0);

    // The descriptor stops being a socket: the next accept fails with ENOTSOCK.
    const int nothing = ::open("/dev/null", O_RDONLY);
    ASSERT_EQ(fd, ::dup2(nothing, fd));
    ::close(nothing);
    connectToWebServer(); // wakes the accept that still waits on the old socket

    ASSERT_EQ(std::future_status::ready, outcome.wait_for(testsupport::WAIT_LIMIT));
    EXPECT_NE(std::string::npos, outcome.get().find("FCGX_Accept_r failed"));
}

} // namespace
