#pragma once

// The proxy of the virtual-drive creation plugin; its REST table is
// VirtualDrivesCreatePlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/virtualdrivecreate/VirtualDrivesCreatePlugin.h"

namespace plugins {

class HUBREX_EXPORT VirtualDrivesCreatePluginProxy : public RoutedPluginProxy<VirtualDrivesCreatePlugin> {
public:
    explicit VirtualDrivesCreatePluginProxy(const plugins::PluginHost* host);
    ~VirtualDrivesCreatePluginProxy() override;
};

} // namespace plugins
