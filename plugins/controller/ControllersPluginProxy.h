#pragma once

// The proxy of the controllers plugin, in handler-index order:
//   0 GET /servers/{server_id}/controllers                     the controllers list
//   1 GET /servers/{server_id}/sasAddresses                    the SAS addresses
//   2 GET /diagnostic/server                                   server diagnostic report
//   3 GET /servers/{server_id}/server/operations/REPORT        server report
//   4 POST /servers/{server_id}/server/operations/REPORT       server report

#include "plugins/framework/BasePluginProxy.h"

namespace plugins {

class HUBREX_EXPORT ControllersPluginProxy : public BasePluginProxy {
public:
    explicit ControllersPluginProxy(const launcher::Hubrex* hubrex);
    ~ControllersPluginProxy() override;

    BasePlugin* createPlugin(http::HTTPCommand* command) const override;
};

} // namespace plugins
