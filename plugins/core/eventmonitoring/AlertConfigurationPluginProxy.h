#pragma once

// The proxy of the alert configuration plugin; its REST table is AlertConfigurationPlugin::routes.

#include "plugins/core/eventmonitoring/AlertConfigurationPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class AlertConfigurationPluginProxy : public RoutedPluginProxy<AlertConfigurationPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;
};

} // namespace plugins
