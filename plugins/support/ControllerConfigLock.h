#pragma once

// One lock per controller for the requests that read a controller's
// configuration or a controller-wide list, choose or edit in it and write
// it back: free target ids, array references or holes and the add of a
// configuration (slot 153), the SSD-cache list. Two such requests on one
// controller must not choose the same ids or lose each other's change. Held from the configuration read to
// the answer of the add command, never across an in-process request that may take it again. Lock order: this
// lock, then the repository's lock inside the command table.
//
//     support::ControllerConfigLock lock(serverId, controllerId);
//     ... read the configuration, build, addConfigurationData ...
//
// "0" and this server's identifier (any letter case) name one server.

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace plugins {
namespace support {

class HUBREX_EXPORT ControllerConfigLock {
public:
    ControllerConfigLock(const std::string& serverId, std::uint32_t controllerId);
    ~ControllerConfigLock();
    ControllerConfigLock(const ControllerConfigLock&) = delete;
    ControllerConfigLock& operator=(const ControllerConfigLock&) = delete;

    // The key the lock is held under: the server ("local" for this one,
    // else its identifier in lower case), "/" and the controller id.
    static std::string keyOf(const std::string& serverId, std::uint32_t controllerId);

private:
    std::shared_ptr<std::mutex> m_mutex;
    std::unique_lock<std::mutex> m_lock;
};

} // namespace support
} // namespace plugins
