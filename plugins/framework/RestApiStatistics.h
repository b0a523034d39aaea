#pragma once

// The value of the plugin manager's REST API map: the proxy that serves the
// API (owned), the API's position in the proxy's list (handed to the
// command at dispatch, so that the plugin does not look it up again) and
// how often and how long it ran. Count and time are read and
// changed only under the record's own mutex.

#include "utils/DateTime.h"
#include "utils/Mutex.h"

#include <cstddef>
#include <cstdint>

namespace plugins {

class BasePluginProxy;

struct RestApiStatistics {
    RestApiStatistics(BasePluginProxy* servingProxy, std::size_t routeIndex)
        : proxy(servingProxy), index(routeIndex)
    {
    }
    RestApiStatistics(const RestApiStatistics&) = delete;
    RestApiStatistics& operator=(const RestApiStatistics&) = delete;

    utils::Mutex mutex;
    BasePluginProxy* proxy;
    std::size_t index;
    std::uint32_t count = 0;
    utils::Duration totalTime;
};

} // namespace plugins
