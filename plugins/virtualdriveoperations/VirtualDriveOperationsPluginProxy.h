#pragma once

// The proxy of the virtual-drive operations plugin; its REST table is
// VirtualDriveOperationsPlugin::routes.

#include "plugins/framework/RoutedPluginProxy.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

namespace plugins {

class HUBREX_EXPORT VirtualDriveOperationsPluginProxy
    : public RoutedPluginProxy<VirtualDriveOperationsPlugin> {
public:
    explicit VirtualDriveOperationsPluginProxy(const plugins::PluginHost* host);
    ~VirtualDriveOperationsPluginProxy() override;
};

} // namespace plugins
