#pragma once

// The proxy of the enclosures plugin; its REST table is EnclosuresPlugin::routes.

#include "plugins/enclosure/EnclosuresPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT EnclosuresPluginProxy : public RoutedPluginProxy<EnclosuresPlugin> {
public:
    explicit EnclosuresPluginProxy(const plugins::PluginHost* host);
    ~EnclosuresPluginProxy() override;
};

} // namespace plugins
