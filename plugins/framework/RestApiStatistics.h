#pragma once

// The value of the plugin manager's REST API map: the proxy that serves the
// API (owned) and how often and how long it ran. Count and time are read and
// changed only under the record's own mutex.

#include "utils/DateTime.h"
#include "utils/Mutex.h"

#include <cstdint>

namespace plugins {

class BasePluginProxy;

struct RestApiStatistics {
    explicit RestApiStatistics(BasePluginProxy* servingProxy) : proxy(servingProxy) {}
    RestApiStatistics(const RestApiStatistics&) = delete;
    RestApiStatistics& operator=(const RestApiStatistics&) = delete;

    utils::Mutex mutex;
    BasePluginProxy* proxy;
    std::uint32_t count = 0;
    utils::Duration totalTime;
};

} // namespace plugins
