// Whether a server identifier names this server, from the discovery answer.
#include "plugins/auth/DiscoveryAnswer.h"

#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One row of the table: the answer's JSON text and the identifier to look up, then the expected
// result and outputs. An agentId of -1 stands for an output that keeps its starting value, and an
// empty address means the row makes no check of the address.
struct DiscoveryCase {
    const char* answer;
    const char* serverId;
    bool local;
    int agentId;
    const char* address;
};

// Three entries that differ in their agent id: 1, 31 and 2. Each has an address of its own, so a
// result shows which entry was matched and whether its network address was used.
const char* const SERVERS = R"({"values": [
  {"properties": {"displayId": "AA:BB", "os": {"network": {"nics": [{"ipv4": "10.0.0.5"}]}},
                  "agents": [{"name": "local", "id": 1}]}},
  {"properties": {"displayId": "esx-7", "os": {"network": {"nics": [{"ipv4": "10.0.0.7"}]}},
                  "agents": [{"name": "cim", "id": 31}]}},
  {"properties": {"displayId": "peer-9", "os": {"network": {"nics": [{"ipv4": "10.0.0.9"}]}},
                  "agents": [{"name": "peer", "id": 2}]}}]})";

// Looking up "ESX-7" finds "esx-7", as case is ignored. Its agent id 31 makes the result false,
// and the address is the identifier as listed, not 10.0.0.7. For "peer-9" with agent id 2 the
// result is also false, but the address comes from the entry's network data, 10.0.0.9.
TEST(DiscoveryAnswer, TheMatchingEntrysAgentDecides)
{
    const DiscoveryCase cases[] = {
        {SERVERS, "aa:bb", true, 1, "10.0.0.5"},
        {SERVERS, "ESX-7", false, 31, "esx-7"},
        {SERVERS, "peer-9", false, 2, "10.0.0.9"},
        // Not listed: remote, outputs untouched.
        {SERVERS, "elsewhere", false, -1, ""},
        {R"({})", "elsewhere", false, -1, ""},
        {R"({"values": 5})", "elsewhere", false, -1, ""},
        // Unreadable entries count as this server.
        {R"({"values": [7]})", "x", true, -1, ""},
        {R"({"values": [{"properties": {"displayId": 3}}]})", "x", true, -1, ""},
        {R"({"values": [{"properties": {"displayId": "x", "agents": [{"name": "a", "id": 2}]}}]})", "x", true,
         -1, ""},
        {R"({"values": [{"properties": {"displayId": "x", "agents": [{"id": 31}]}}]})", "x", true, -1, ""},
        {R"({"values": [{"properties": {"displayId": "x", "agents": [{"name": "a", "id": "2"}]}}]})", "x",
         true, -1, ""},
        {R"({"values": [{"properties": {"displayId": "x", "agents": [{"name": "a", "id": 2}],
             "os": {"network": {"nics": [{"ipv4": 10}]}}}}]})",
         "x", true, -1, ""},
        // An entry before the one named that cannot be read decides as well.
        {R"({"values": [{"properties": {}}, {"properties": {"displayId": "x"}}]})", "x", true, -1, ""},
        // Discovery's entry of a VMware host: no "os", reached at its identifier.
        {R"({"values": [{"properties": {"displayId": "192.0.2.3", "agents": [{"name": "Orvik Server", "id": 31}]}}]})",
         "192.0.2.3", false, 31, "192.0.2.3"},
    };
    for (const DiscoveryCase& c : cases) {
        json::Object answer;
        std::istringstream input(c.answer);
        json::Reader::Read(answer, input);
        // Set afresh for each row, so that a value left by the row before cannot pass for an
        // output of this call.
        int agentId = -1;
        std::string address;
        EXPECT_EQ(c.local, plugins::auth::localServerFromDiscovery(answer, c.serverId, &agentId, address))
            << c.serverId << " in " << c.answer;
        if (c.agentId != -1 || std::string(c.address).empty()) {
            EXPECT_EQ(c.agentId, agentId) << c.serverId;
        }
        if (std::string(c.address).size() > 0) {
            EXPECT_EQ(c.address, address) << c.serverId;
        }
    }
}

} // namespace
