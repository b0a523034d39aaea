#pragma once

// The proxy of the ZQ family plugin; its REST table is ControllerPluginZQ::routes.

#include "plugins/family/zq/ControllerPluginZQ.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginZQProxy : public RoutedPluginProxy<ControllerPluginZQ> {
public:
    explicit ControllerPluginZQProxy(const plugins::PluginHost* host);
    ~ControllerPluginZQProxy() override;
};

} // namespace plugins
