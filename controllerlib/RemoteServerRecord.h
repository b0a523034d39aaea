#pragma once

// Description of a remote host and one session on it, handed to the command
// table's load and unload operations and on to the CIM broker.

#include <cstddef>
#include <cstdint>

namespace drovex {

#pragma pack(push, 1)

struct RemoteServerRecord {
    std::uint32_t brokerType; // 1 = CIM broker
    std::uint16_t port;
    char sessionToken[128];
    char serverId[128];
    char ipAddress[40];
    char userName[256];
    char password[256];
    char cimNamespace[256];
    char cimInteropNamespace[256];
    std::uint8_t padding[2];
};

#pragma pack(pop)

static_assert(offsetof(RemoteServerRecord, brokerType) == 0, "RemoteServerRecord layout");
static_assert(offsetof(RemoteServerRecord, port) == 4, "RemoteServerRecord layout");
static_assert(offsetof(RemoteServerRecord, sessionToken) == 6, "RemoteServerRecord layout");
static_assert(offsetof(RemoteServerRecord, serverId) == 134, "RemoteServerRecord layout");
static_assert(offsetof(RemoteServerRecord, ipAddress) == 262, "RemoteServerRecord layout");
static_assert(offsetof(RemoteServerRecord, userName) == 302, "RemoteServerRecord layout");
static_assert(offsetof(RemoteServerRecord, password) == 558, "RemoteServerRecord layout");
static_assert(offsetof(RemoteServerRecord, cimNamespace) == 814, "RemoteServerRecord layout");
static_assert(offsetof(RemoteServerRecord, cimInteropNamespace) == 1070, "RemoteServerRecord layout");
static_assert(sizeof(RemoteServerRecord) == 1328, "RemoteServerRecord size");

} // namespace drovex
