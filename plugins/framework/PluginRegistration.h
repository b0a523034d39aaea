#pragma once

// The static object that registers a plugin while its library loads: one
// new proxy of class P per REST API that P lists, each handed to the plugin
// manager (which owns it from then on).
//
//     static plugins::PluginRegistration<plugins::AlarmPluginProxy> registration;
//
// Built-in plugins of libHubrex are registered in one fixed order by
// plugins/BuiltinPlugins.cpp, never by file-scope objects.

#include "plugins/framework/TypeName.h"

#include "hubrex_export.h"

#include <functional>
#include <string>

namespace plugins {

class BasePluginProxy;
class PluginHost;

namespace detail {
// Checks the required plugin-manager version on a probe proxy, then
// registers one proxy from `make` per REST API the probe lists.
HUBREX_EXPORT void registerProxies(const std::string& registrationName,
                                   const std::function<BasePluginProxy*(const PluginHost*)>& make);
HUBREX_EXPORT void logRegistrationEnd(const std::string& registrationName);
} // namespace detail

// `arguments` follow the host in each proxy's construction (the builders of
// other families a proxy passes its plugins, BuilderPassingProxy.h).
template <class P> class PluginRegistration {
public:
    template <class... Arguments> explicit PluginRegistration(const Arguments&... arguments)
    {
        detail::registerProxies(name(), [arguments...](const PluginHost* host) -> BasePluginProxy* {
            return new P(host, arguments...);
        });
    }
    ~PluginRegistration() { detail::logRegistrationEnd(name()); }
    PluginRegistration(const PluginRegistration&) = delete;
    PluginRegistration& operator=(const PluginRegistration&) = delete;

private:
    static std::string name()
    {
        return "plugins::PluginRegistration<class " + demangledTypeName(typeid(P)) + ">";
    }
};

} // namespace plugins
