#pragma once

// The proxy of the alarm plugin; its REST table is AlarmPlugin::routes.

#include "plugins/alarm/AlarmPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT AlarmPluginProxy : public RoutedPluginProxy<AlarmPlugin> {
public:
    explicit AlarmPluginProxy(const plugins::PluginHost* host);
    ~AlarmPluginProxy() override;
};

} // namespace plugins
