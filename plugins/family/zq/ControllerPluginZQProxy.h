#pragma once

// The proxy of the ZQ family plugin; its REST table is ControllerPluginZQ::routes.
// Making it hands the family's controller document builder over (ControllerDocuments.h).

#include "plugins/family/zq/ControllerPluginZQ.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginZQProxy : public RoutedPluginProxy<ControllerPluginZQ> {
public:
    explicit ControllerPluginZQProxy(const plugins::PluginHost* host);
    ~ControllerPluginZQProxy() override;
};

} // namespace plugins
