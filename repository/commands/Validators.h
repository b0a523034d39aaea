#pragma once

// The identifier checks of the command-table entries, and the two places
// where the entries reach the repository object itself.

#include <cstdint>

namespace repository::commands {

// 0 when getControllersList reports the index for the server, else 12 or the
// list's status.
int validateControllerId(uint32_t index, const char* serverId, const char* token);
// 0 when the controller's drive list holds the device id, else 12 or the list's status.
int validatePDId(uint32_t index, uint16_t deviceId, const char* serverId, const char* token);
// 0 when the controller's logical-drive list holds the target id, else 12 or the list's status.
int validateLDTargetId(uint32_t index, uint16_t targetId, const char* serverId, const char* token);

// The repository's key of a server id text; 1043 for an unknown or null text.
// The host's identifier as it reads now is this server's (followLocalServerId).
int serverKeyOf(const char* serverId);
// Marks the cached answers of one opcode of a controller stale, raising the
// update counter of each of them.
void markCachedReadChanged(uint32_t index, int serverKey, const char* token, uint32_t opcode);

} // namespace repository::commands
