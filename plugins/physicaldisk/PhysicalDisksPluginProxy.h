#pragma once

// The proxy of the physical-disks list plugin; its REST table is PhysicalDisksPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/physicaldisk/PhysicalDisksPlugin.h"

namespace plugins {

class HUBREX_EXPORT PhysicalDisksPluginProxy : public RoutedPluginProxy<PhysicalDisksPlugin> {
public:
    explicit PhysicalDisksPluginProxy(const plugins::PluginHost* host);
    ~PhysicalDisksPluginProxy() override;
};

} // namespace plugins
