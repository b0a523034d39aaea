#pragma once

// The proxy of the flash-cache variant plugin; its REST table is ControllerPluginPZK::routes.

#include "plugins/family/bk/ControllerPluginPZK.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginPZKProxy : public RoutedPluginProxy<ControllerPluginPZK> {
public:
    explicit ControllerPluginPZKProxy(const plugins::PluginHost* host);
    ~ControllerPluginPZKProxy() override;
};

} // namespace plugins
