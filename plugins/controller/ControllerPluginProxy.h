#pragma once

// The proxy of the generic controller plugin: the public resources of one
// controller, P = /servers/{server_id}/controllers/{controller_id}, in
// handler-index order:
//   0 GET P                           controller document (forwarded to the family)
//   1 DELETE P/configuration          clearing the configuration
//   2 GET P/configurationservice      configuration service (forwarded)
//   3 GET P/diag                      diagnostic document (forwarded)
//   4 GET P/diagnostic                diagnostic bundle
//   5 POST P/operations/fw-flash      firmware flash (forwarded)
//   6 GET P/operations                operations aggregate
//   7 GET P/configuration             configuration summary

#include "plugins/framework/BasePluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllerPluginProxy : public BasePluginProxy {
public:
    explicit ControllerPluginProxy(const launcher::Hubrex* hubrex);
    ~ControllerPluginProxy() override;

    BasePlugin* createPlugin(http::HTTPCommand* command) const override;
};

} // namespace plugins
