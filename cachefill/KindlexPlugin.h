#pragma once

// The cache initialisation plugin: GET /initializeCache crawls every
// controller through the repository's command table (CacheCrawl), and the
// start-up fill (startCache) runs that crawl and then asks each controller's
// drive, virtual-drive, drive-group and enclosure lists in process, so that
// the first client requests find the controller data cached.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

namespace plugins {

class KindlexPlugin : public BasePlugin {
public:
    KindlexPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~KindlexPlugin() override;

    // GET /initializeCache
    static const RouteTable<KindlexPlugin>& routes();

    using Status = http::HTTPCommand::HTTPStatus_;

    // The whole fill; the status of the controllers-list request.
    Status startCache();

private:
    Status initializeCache(const RequestTarget& params, const json::Object& request, json::Object& response);
};

} // namespace plugins
