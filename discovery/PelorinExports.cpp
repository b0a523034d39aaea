// The Pelorin plugin library (library 300): server discovery. The
// registration of its plugin and the exports the plugin manager looks up.
#include "discovery/PelorinPluginProxy.h"

#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"

namespace {

plugins::PluginRegistration<plugins::PelorinPluginProxy> s_discovery;

} // namespace

ORVIK_PLUGIN_LIBRARY_EXPORTS(plugins::LOAD_ORDER_DISCOVERY)
