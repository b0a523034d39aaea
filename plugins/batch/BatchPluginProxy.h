#pragma once

// The proxy of the batch plugin: POST /servers/{server_id}/batch.

#include "plugins/batch/BatchPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT BatchPluginProxy : public RoutedPluginProxy<BatchPlugin> {
public:
    explicit BatchPluginProxy(const plugins::PluginHost* host);
    ~BatchPluginProxy() override;
};

} // namespace plugins
