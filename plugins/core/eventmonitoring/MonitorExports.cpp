// The Monitor plugin library (library 400): the registrations of its plugins
// and the exports the plugin manager looks up.
#include "plugins/core/eventmonitoring/AlertConfigurationPluginProxy.h"
#include "plugins/core/eventmonitoring/EventConsumerPluginProxy.h"
#include "plugins/core/eventmonitoring/EventHistoryPluginProxy.h"
#include "plugins/core/eventmonitoring/EventProducerPluginProxy.h"

#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"

namespace {

const std::uint32_t MONITOR_LIBRARY_ID = 400;

plugins::PluginRegistration<plugins::EventHistoryPluginProxy> s_eventHistory;
plugins::PluginRegistration<plugins::AlertConfigurationPluginProxy> s_alertConfiguration;
plugins::PluginRegistration<plugins::EventProducerPluginProxy> s_eventProducer;
plugins::PluginRegistration<plugins::EventConsumerPluginProxy> s_eventConsumer;

} // namespace

ORVIK_PLUGIN_LIBRARY_EXPORTS(MONITOR_LIBRARY_ID)
