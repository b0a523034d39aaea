#pragma once

// One firmware flash of a controller at a time, whatever its family: a flash
// holds the lock of its controller from before its first controller command
// to its answer, and a second flash of that controller meanwhile is refused
// at once (69638, "Operation already in progress") instead of waiting:
//
//     support::FlashLock lock(serverId, controllerId);
//     if (!lock.held()) {
//         return reply.operationInProgress();
//     }
//
// The key is that of ControllerConfigLock: "0" and this server's identifier
// (any letter case) name one server.

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

class HUBREX_EXPORT FlashLock {
public:
    FlashLock(const std::string& serverId, std::uint32_t controllerId);
    // Released on every way out of the flash, exceptions included.
    ~FlashLock();
    FlashLock(const FlashLock&) = delete;
    FlashLock& operator=(const FlashLock&) = delete;

    // False when another flash of the controller holds the lock.
    bool held() const { return m_held; }

private:
    std::string m_key;
    bool m_held;
};

} // namespace support
} // namespace plugins
