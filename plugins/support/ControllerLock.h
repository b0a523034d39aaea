#pragma once

// One lock per controller for the handlers that read, change and write back
// a controller-wide list (the SSD-cache list, a drive group being created),
// so that two requests on the same controller do not lose each other's
// change. The repository serialises single commands; this covers the steps
// between them.

#include "hubrex_export.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace plugins {
namespace support {

// Holds the lock of the controller `controllerId` of server `serverId` while it lives.
HUBREX_EXPORT std::unique_lock<std::mutex> lockController(const std::string& serverId,
                                                          std::uint32_t controllerId);

} // namespace support
} // namespace plugins
