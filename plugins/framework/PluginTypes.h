#pragma once

// Plugin kinds and load orders. A load order equals the identifier (`getID`)
// of the plugin library whose start-up starts the proxies of that order;
// proxies of order 600 are never started.

#include <cstdint>

namespace plugins {

enum PluginType_ : int {
    PLUGIN_TYPE_DEFAULT = 0,
    PLUGIN_TYPE_AUTHENTICATION = 1,
    PLUGIN_TYPE_DISCOVERY = 2,
    PLUGIN_TYPE_EVENT = 4,
    PLUGIN_TYPE_REPOSITORY = 5,
    PLUGIN_TYPE_GATEWAY = 6
};

enum PluginLoadOrder_ : std::uint32_t {
    LOAD_ORDER_REPOSITORY = 100,
    LOAD_ORDER_CACHE_INITIALISATION = 200,
    LOAD_ORDER_DISCOVERY = 300,
    LOAD_ORDER_EVENT = 400,
    LOAD_ORDER_GATEWAY = 500,
    LOAD_ORDER_DEFAULT = 600
};

} // namespace plugins
