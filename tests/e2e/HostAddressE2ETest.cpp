// A host that starts without a network address, end to end: the real program
// with the discovery and monitor libraries over the controller simulator, in
// the test's private network namespace, whose only interface at the start is
// the loopback, and in a host name namespace of its own under a name that
// does not resolve. The local server is listed from what can be read, and
// once an interface with an address appears its entry and the clock check
// follow; the log says once what the host lacks.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"
#include "e2e/support/OpenRequests.h"

#include "compat/slp/PrivateNetwork.h"
#include "support/WaitFor.h"

#include "json/Elements.h"

#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using e2e::HttpResponse;
using e2e::parse;
using e2e::textOf;

const char* const HOST_ADDRESS = "198.51.100.1";
// The reserved top-level name ".invalid" never resolves.
const char* const HOST_NAME = "orvik-host.invalid";

// The host name of the local entry of GET "/servers" and its IPv4 addresses
// ("properties" / "os" / "network" / "nics" / "ipv4", the pairs without one
// left out), as "name: address address "; "-" when the list does not answer
// 200 or marks no entry as the local server.
std::string localAddresses(e2e::E2EServer& server)
{
    const HttpResponse answer = server.get("/servers");
    if (answer.status != 200) {
        return "-";
    }
    json::Object document = parse(answer);
    const json::Array& values = document["values"];
    for (std::size_t i = 0; i < values.Size(); ++i) {
        json::Object entry = values[i];
        if (!entry["properties"]["isPivot"].ConvertTo<json::Boolean>().Value()) {
            continue;
        }
        std::string addresses = textOf(entry["properties"]["os"]["network"]["hostname"]) + ": ";
        const json::Array& nics = entry["properties"]["os"]["network"]["nics"];
        for (std::size_t n = 0; n < nics.Size(); ++n) {
            json::Object nic = nics[n];
            const std::string ipv4 = textOf(nic["ipv4"]);
            addresses += ipv4.empty() ? "" : ipv4 + " ";
        }
        return addresses;
    }
    return "-";
}

bool logShows(const e2e::E2EServer& server, const std::string& text)
{
    return testsupport::waitFor([&] { return server.logText().find(text) != std::string::npos; });
}

TEST(UnaddressedHostE2E, TheLocalServerIsListedAndFollowsTheAddressThatAppears)
{
    if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(HOST_NAME, std::strlen(HOST_NAME)) != 0) {
        GTEST_SKIP() << "no host name namespace: " << std::strerror(errno);
    }
    if (!slptest::enterPrivateNetwork()) {
        GTEST_SKIP() << "no private network: " << slptest::privateNetworkProblem();
    }
    e2e::ServerOptions options = e2e::simulatorHome(true);
    options.settings["log_level"] = "16";
    options.settings["ip_polling_interval"] = "1";
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
    options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
    options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
    e2e::E2EServer server(options);
    server.start();
    ASSERT_TRUE(logShows(server, "| Debug: Wait Time = ")) << "the clock check did not start";

    // Listed at once, on the loopback address.
    const std::string named = std::string(HOST_NAME) + ": ";
    EXPECT_EQ(named + "127.0.0.1 ", localAddresses(server)) << server.get("/servers").body;

    // The entry gains the address the host gains.
    ASSERT_TRUE(slptest::addHostInterface(HOST_ADDRESS)) << slptest::privateNetworkProblem();
    const std::string expected = named + HOST_ADDRESS + " ";
    std::string listed;
    EXPECT_TRUE(testsupport::waitFor([&] { return (listed = localAddresses(server)) == expected; }))
        << listed;

    EXPECT_TRUE(logShows(server, std::string("The host name ") + HOST_NAME + " does not resolve"));

    // The clock check's pass at the stop reads every controller's clock.
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();
    const std::string log = server.logText();
    EXPECT_EQ(std::string::npos, log.find("Get Controller Time call failed"));
    EXPECT_NE(std::string::npos, log.find("Controller's Time: Year"));
    for (const std::string& line : {std::string("The host name ") + HOST_NAME + " does not resolve",
                                    std::string("The host has no IPv4 address of its own"),
                                    std::string("The host has the IPv4 address ") + HOST_ADDRESS}) {
        EXPECT_EQ(1u, e2e::occurrences(log, line)) << line;
    }
}

} // namespace
