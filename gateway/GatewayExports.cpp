// The Gateway plugin library (library 500): the registrations of its
// plugins and the exports the plugin manager looks up.
#include "gateway/CimAuthenticator.h"
#include "gateway/GatewayPlugin.h"

#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"

namespace {

plugins::PluginRegistration<plugins::GatewayPluginProxy> s_gateway;
plugins::RemoteAuthenticatorRegistration<plugins::CIMAuthenticator> s_cimAuthenticator;

} // namespace

ORVIK_PLUGIN_LIBRARY_EXPORTS(plugins::LOAD_ORDER_GATEWAY)

// The gateway manager through which a gateway installation runs every request; null until the start-up.
extern "C" __attribute__((visibility("default"))) plugins::GatewayEntry* getInstance()
{
    return plugins::startedGatewayManager();
}
