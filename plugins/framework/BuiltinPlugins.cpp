#include "plugins/framework/BuiltinPlugins.h"

#include "plugins/framework/PluginRegistration.h"

namespace plugins {

void registerBuiltinPlugins()
{
    // One function-local registration per built-in plugin, in this order;
    // a plugin's line is added here when the plugin is written, e.g.
    //     static PluginRegistration<AlarmPluginProxy> alarm;
    // The order is the order of construction, whatever the link order of the
    // files is.
}

} // namespace plugins
