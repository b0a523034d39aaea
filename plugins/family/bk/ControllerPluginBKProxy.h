#pragma once

// The proxy of the Brimlok family plugin and its REST table; the position of
// an API is the handler index of ControllerPluginBK.

#include "plugins/framework/BasePluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginBKProxy : public BasePluginProxy {
public:
    explicit ControllerPluginBKProxy(const launcher::Hubrex* hubrex);
    ~ControllerPluginBKProxy() override;

    BasePlugin* createPlugin(http::HTTPCommand* command) const override;
};

} // namespace plugins
