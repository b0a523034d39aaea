#pragma once

// The proxy of the Brimlok family plugin; its REST table is ControllerPluginBK::routes.

#include "plugins/family/bk/ControllerPluginBK.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginBKProxy : public RoutedPluginProxy<ControllerPluginBK> {
public:
    explicit ControllerPluginBKProxy(const plugins::PluginHost* host);
    ~ControllerPluginBKProxy() override;
};

} // namespace plugins
