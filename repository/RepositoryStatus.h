#pragma once

// Statuses of the repository's own operations. Statuses of the controller
// access library pass through unchanged in the low 16 bits.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>

namespace repository {

enum RepositoryStatus : int {
    STATUS_SUCCESS = 0,
    STATUS_FAILED = 1,
    STATUS_INVALID_ID = 12,
    STATUS_NO_CLEAN_ENTRY = 255,
    STATUS_NOT_INITIALISED = 1025,
    STATUS_NO_LIBRARY_LOADED = kCommandStatusNoControllerLibrary, // also: a known server without a broker
    STATUS_NO_ENTRY_POINT = 1027,
    STATUS_INVALID_CONTROLLER = 1028,
    STATUS_NULL_CALLBACK = 1030,
    STATUS_LOCK_PRIMITIVE_FAILED = 1032,
    STATUS_LOCK_FAILED = 1033,
    STATUS_CLIENT_NOT_REGISTERED = 1037,
    STATUS_NULL_CLIENT_CALLBACK = 1038,
    STATUS_NO_OPCODE_ENTRIES = 1040,
    STATUS_NO_SERVER_NODE = 1041,
    STATUS_UNKNOWN_SERVER = 1043,
    STATUS_NO_MATCHING_ENTRY = 1043, // the counter query found no entry of the key
    STATUS_OUT_OF_MEMORY = 1044,
    STATUS_NULL_FREE = 1045,
    STATUS_UNKNOWN_LIBRARY_TYPE = 2047,
    // A remote-session answer above this value is a failure.
    STATUS_REMOTE_FAILURE_THRESHOLD = 2303,
};

// The status a caller sees: the low 16 bits of a result.
inline int lowStatus(int value)
{
    return static_cast<int>(static_cast<uint16_t>(value));
}

} // namespace repository
