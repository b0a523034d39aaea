#pragma once

// A fixture base for the tests whose server must see a host address of its
// own: the test process moves into the tests' private network
// (compat/slp/PrivateNetwork.h), which gets a host interface, before the two
// sessions of SimulatedSessionsTest are made. Where the network cannot be
// had (no privilege, no namespaces, no iproute2), every test skips with the
// reason.
//
//     class FooE2E : public e2e::NetworkSessionsTest {
//     protected:
//         static void SetUpTestSuite()
//         {
//             if (!enterNetwork()) return;
//             e2e::ServerOptions options = sessionOptions();
//             options.plugins["libPelorin.so"] = ...;
//             startServer(options);
//         }
//     };
//
// Programs that use it link OrvikPrivateNetwork.

#include "e2e/support/E2ESessions.h"

#include "compat/slp/PrivateNetwork.h"

#include <gtest/gtest.h>

namespace e2e {

class NetworkSessionsTest : public SimulatedSessionsTest {
protected:
    // The address of the host interface, outside the private network's own
    // documentation addresses.
    static constexpr const char* HOST_INTERFACE_ADDRESS = "198.51.100.1";

    // Enters the private network with its host interface, then makes both
    // accounts; false when either could not be had.
    static bool enterNetwork()
    {
        s_network = slptest::addHostInterface(HOST_INTERFACE_ADDRESS);
        return s_network && createAccounts();
    }

    void SetUp() override
    {
        if (!s_network) {
            GTEST_SKIP() << "no private network with a host interface: " << slptest::privateNetworkProblem();
        }
        SimulatedSessionsTest::SetUp();
    }

    static inline bool s_network = false;
};

} // namespace e2e
