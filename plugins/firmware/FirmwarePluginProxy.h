#pragma once

// The proxy of the firmware plugin; its REST table is FirmwarePlugin::routes.

#include "plugins/firmware/FirmwarePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT FirmwarePluginProxy : public RoutedPluginProxy<FirmwarePlugin> {
public:
    explicit FirmwarePluginProxy(const plugins::PluginHost* host);
    ~FirmwarePluginProxy() override;
};

} // namespace plugins
