// The cache initialisation plugin library (library 200): the registration
// of its plugin and the exports the plugin manager looks up.
#include "cachefill/KindlexPluginProxy.h"

#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"

namespace {

const std::uint32_t CACHE_FILL_LIBRARY_ID = 200;

plugins::PluginRegistration<plugins::KindlexPluginProxy> s_kindlex;

} // namespace

ORVIK_PLUGIN_LIBRARY_EXPORTS(CACHE_FILL_LIBRARY_ID)
