#pragma once

// Keeps two firmware flashes of one controller apart: a flash holds the lock
// of its controller (server id lower-cased and controller index) from the
// controller read to its answer; a second flash meanwhile is refused.

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

class HUBREX_EXPORT FlashLock {
public:
    FlashLock(const std::string& serverId, std::uint32_t controllerIndex);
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

} // namespace bk
} // namespace plugins
