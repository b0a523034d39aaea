#pragma once

// The tests' own network: the test process moves into a private network
// namespace (unshare) before any of its threads makes a socket, brings the
// loopback interface up with multicast, adds the documentation addresses
// below to it and routes 224.0.0.0/4 there. So the real SLP group, port 427
// and port 1847 are used without touching the host's network, and nothing
// sent can leave the namespace.
//
// Where the kernel refuses any of it (no privilege, no namespaces, no
// multicast), the tests that need it skip with the reason.

#include <gtest/gtest.h>

#include <string>

namespace slptest {

const char* const HOST_IP = "192.0.2.1";   // the server under test
const char* const PEER_IP = "192.0.2.2";   // the SLP peer
const char* const OTHER_IP = "192.0.2.3";  // a third host
const char* const FOURTH_IP = "192.0.2.4"; // a fourth host

// Sets the network up once per process; false (see problem()) when it
// cannot be had. Must run on the main thread before threads make sockets.
bool enterPrivateNetwork();
bool privateNetworkReady();
std::string privateNetworkProblem();

// Adds a network interface that is not a loopback (one end of a veth pair,
// made with iproute2's "ip") carrying `address`/24, so that the host facts of a server
// started inside the private network have an address; false (see
// problem()) when it cannot be made.
bool addHostInterface(const std::string& address);

// Adds one more host address to the loopback interface of the private
// network (as `label`, "lo:N"); false (see problem()) when it cannot be added.
bool addLoopbackAddress(const std::string& label, const std::string& address);

// A test environment that enters the private network before the first test.
class PrivateNetworkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { enterPrivateNetwork(); }
};

} // namespace slptest

#define SKIP_WITHOUT_PRIVATE_NETWORK()                                                                       \
    if (!slptest::privateNetworkReady()) {                                                                   \
        GTEST_SKIP() << "no private network with multicast: " << slptest::privateNetworkProblem();           \
    }
