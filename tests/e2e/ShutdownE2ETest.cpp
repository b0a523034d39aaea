// An orderly stop with every plugin library loaded: the repository over the
// controller simulator, cache fill, discovery, the monitor and the gateway.
// The program exits 0, which under the sanitizer build also means that
// nothing it allocated was left behind.
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds UDP port 427 for as long as it lives, when it can: discovery's own
// agent then cannot register, the path on which a stop once left the SLP
// handle behind.
class SlpPortHeld {
public:
    SlpPortHeld() : m_socket(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(427);
        if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            // Another program holds it already: as good for this test.
        }
    }
    ~SlpPortHeld()
    {
        if (m_socket >= 0) {
            ::close(m_socket);
        }
    }
    SlpPortHeld(const SlpPortHeld&) = delete;
    SlpPortHeld& operator=(const SlpPortHeld&) = delete;

private:
    int m_socket;
};

e2e::ServerOptions everyPluginLibrary()
{
    e2e::ServerOptions options = e2e::simulatorHome();
    options.plugins["libKindlex.so"] = ORVIK_E2E_KINDLEX_LIBRARY;
    options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
    options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
    return options;
}

TEST(Shutdown, EveryPluginLibraryLoadedStopsWithExitStatusZero)
{
    for (const bool portHeld : {false, true}) {
        SCOPED_TRACE(portHeld ? "SLP port held by another program" : "SLP port free");
        std::unique_ptr<SlpPortHeld> held(portHeld ? new SlpPortHeld : nullptr);
        e2e::E2EServer server(everyPluginLibrary());
        server.start();
        EXPECT_EQ(200, server.get("/servers/0/controllers").status);
        EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    }
}

} // namespace
