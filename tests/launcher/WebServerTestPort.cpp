/*
 * Gives the test process a web front on a port of its own. Before the first test runs, the global
 * environment finds a free loopback port, keeps it in g_port and writes it into the configuration.
 */
#include "WebServerTestPort.h"

#include "launcher/FCGIWebServer.h"
#include "support/TempHome.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace {

int g_port = 0;

int freeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port is still zero here, so the kernel picks a free one and getsockname reads back
    // which.
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(probe);
    return bound ? ntohs(address.sin_port) : 0;
}

class WebServerConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_port = freeLoopbackPort();
        testsupport::processHome().write(
            "conf/Orvik.conf",
            "installation_type = 1\nlistening_socket =\nlistening_port = " + std::to_string(g_port) + "\n");
    }
};
::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new WebServerConfiguration);

} // namespace

int webServerTestPort()
{
    return g_port;
}

bool connectToWebServer()
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(g_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection from the listen backlog, so true means listening, not
    // that an accept has run.
    const bool connected = ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(client);
    return connected;
}

std::future<std::string> startWebServer()
{
    // Without launch::async the start could be deferred until get(). The future's destructor waits
    // for the thread, so a test must end the server before dropping it.
    return std::async(std::launch::async, []() -> std::string {
        try {
            launcher::FCGIWebServer::get_instance()->start();
            return "returned";
        } catch (const std::exception& error) {
            return error.what();
        }
    });
}
