#pragma once

// The proxy of the batch plugin: POST /servers/{server_id}/batch.

#include "plugins/framework/BasePluginProxy.h"

namespace plugins {

class HUBREX_EXPORT BatchPluginProxy : public BasePluginProxy {
public:
    static const char* const BATCH_RESOURCE; // "/servers/{server_id}/batch"

    explicit BatchPluginProxy(const launcher::Hubrex* hubrex);
    ~BatchPluginProxy() override;

    BasePlugin* createPlugin(http::HTTPCommand* command) const override;
};

} // namespace plugins
