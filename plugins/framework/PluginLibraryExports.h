#pragma once

// The exports every plugin library carries, looked up by name when the plugin
// manager loads it: getRegisteredRestApis (a copy of the registration map)
// and getID (the library identifier, which is also the load order of the
// proxies that its start-up starts). In one source file of the library:
//
//     ORVIK_PLUGIN_LIBRARY_EXPORTS(plugins::LOAD_ORDER_REPOSITORY)
//
// The library's proxies register through their static
// plugins::PluginRegistration objects while the library loads.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginTypes.h"

#include <cstdint>

// A C++ map through a C-linkage symbol: fine within one toolchain and run time.
#if defined(__clang__)
#define ORVIK_PLUGIN_EXPORTS_SILENCE_C_LINKAGE _Pragma("clang diagnostic ignored \"-Wreturn-type-c-linkage\"")
#else
#define ORVIK_PLUGIN_EXPORTS_SILENCE_C_LINKAGE
#endif

#define ORVIK_PLUGIN_LIBRARY_EXPORTS(libraryId)                                                              \
    ORVIK_PLUGIN_EXPORTS_SILENCE_C_LINKAGE                                                                   \
    extern "C" __attribute__((visibility("default"))) plugins::RegisteredRestApis getRegisteredRestApis()    \
    {                                                                                                        \
        return plugins::BasePlugin::getRegisteredRestApis();                                                 \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) std::uint32_t getID()                                  \
    {                                                                                                        \
        return static_cast<std::uint32_t>(libraryId);                                                        \
    }
