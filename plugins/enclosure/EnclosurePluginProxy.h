#pragma once

// The proxy of the enclosure plugin; its REST table is EnclosurePlugin::routes.

#include "plugins/enclosure/EnclosurePlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT EnclosurePluginProxy : public RoutedPluginProxy<EnclosurePlugin> {
public:
    explicit EnclosurePluginProxy(const plugins::PluginHost* host);
    ~EnclosurePluginProxy() override;
};

} // namespace plugins
