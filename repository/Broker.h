#pragma once

// A broker runs the repository's operation codes for the servers it serves:
// the local broker drives the controller access library editions loaded in
// this process, the CIM broker forwards to remote hosts. Both answer the same
// operation codes, so the cache and the command table never know where a
// controller lives.

#include "controllerlib/EventRecords.h"

#include <cstdint>

namespace repository {

enum BrokerOpcode : int {
    BROKER_REGISTER_EVENTS = 0, // arg: RepositoryEventEntry
    BROKER_STOP_ALERTS = 1,     // CIM broker only
    BROKER_CONTROLLER_LIST = 2, // arg: ControllerIndexTable (out)
    BROKER_CONTROLLER_COUNT = 3,
    BROKER_CONTROLLER_INDEX = 4,  // arg: uint32_t library controller id
    BROKER_LIBRARY_TYPE_TEXT = 6, // arg: LibraryTypeTextRequest
    BROKER_DCMD_SUPPORT = 7,      // arg: uint16_t controller index
    BROKER_PD_EVENT_SUPPORT = 8,  // arg: uint16_t controller index
    BROKER_VALID_INDEX = 9,       // arg: uint16_t controller index
    BROKER_RUN_COMMAND = 10,      // arg: drovex::LibCommandParam
    BROKER_UNLOAD_LIBRARIES = 11, // served by neither broker
    BROKER_ADD_SESSION = 12,      // arg: drovex::RemoteServerRecord
    BROKER_CLEAN_UP = 13,
    BROKER_REMOVE_SESSION = 14, // arg: drovex::RemoteServerRecord
};

enum BrokerType : int {
    BROKER_TYPE_LOCAL = 0,
    BROKER_TYPE_CIM = 1,
};

// The repository's event entry: an event notice of a server (its controller
// field the library's controller id) and the server's identifier.
using RepositoryEventEntry = int (*)(const drovex::EventNotice* notice, const char* serverId);

// Argument of BROKER_LIBRARY_TYPE_TEXT: the buffer receives "BK", "GX2",
// "GX3", "ZQ" or "YGV" (at least 4 bytes).
struct LibraryTypeTextRequest {
    uint16_t controllerIndex;
    char* text;
};

class Broker {
public:
    virtual ~Broker() = default;
    // Runs one operation code for a server key and session token; the low
    // 16 bits of the result are the status or the answer. Operation codes a
    // broker does not serve answer 0.
    virtual int process(void* arg, int serverKey, const char* token, int opcode) = 0;
};

// The text of a library type as brokers answer it; null for an unknown type.
const char* libraryTypeText(uint8_t libraryType);

} // namespace repository
