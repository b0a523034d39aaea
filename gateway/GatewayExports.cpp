// The Gateway plugin library (library 500): the registrations of its
// plugins and the exports the plugin manager looks up.
#include "gateway/GatewayPlugin.h"
#include "gateway/ManagedServerPluginProxy.h"

#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"

namespace {

plugins::PluginRegistration<plugins::GatewayPluginProxy> s_gateway;
plugins::PluginRegistration<plugins::ManagedServerPluginProxy> s_managedServers;

} // namespace

ORVIK_PLUGIN_LIBRARY_EXPORTS(plugins::LOAD_ORDER_GATEWAY)
