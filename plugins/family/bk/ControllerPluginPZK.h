#pragma once

// The plugin of the Brimlok family's flash-cache variant (PZK): performance
// collection, and the cache and flash utilization documents. Its resources
// address the local server and answer HTTP 200 on every path of their own
// (the access check aside); the status object tells the outcome.

#include "plugins/flash/FlashUtilizationBuilder.h"
#include "plugins/framework/BasePlugin.h"

#include "hubrex_export.h"

namespace plugins {

namespace support {
class Reply;
}

// The flash utilization the variant relays: the flash resource's unless a
// test's proxy passes a stand-in (plugins/framework/BuilderPassingProxy.h).
struct PZKBuilders {
    model::FamilyBuilder flashUtilization = &flash::utilization;
};

class HUBREX_EXPORT ControllerPluginPZK : public BasePlugin {
public:
    ControllerPluginPZK(http::HTTPCommand* command, const BasePluginProxy* proxy,
                        const PZKBuilders& builders);
    ~ControllerPluginPZK() override;

    // POST /pzk/controller/{controller_id}: switches performance collection.
    http::HTTPCommand::HTTPStatus_ enablePerfInfo(const RequestTarget& params, const json::Object& request,
                                                  json::Object& response);
    // GET /pzk/controller/{controller_id}/cacheUtilization.
    http::HTTPCommand::HTTPStatus_ getCacheDetails(const RequestTarget& params, const json::Object& request,
                                                   json::Object& response);
    // GET /pzk/controller/{controller_id}/flashUtilization.
    http::HTTPCommand::HTTPStatus_ getFlashDetails(const RequestTarget& params, const json::Object& request,
                                                   json::Object& response);

    static const RouteTable<ControllerPluginPZK>& routes();

private:
    http::HTTPCommand::HTTPStatus_ relayFlashDetails(const RequestTarget& params, json::Object& response,
                                                     support::Reply& reply);

    const PZKBuilders m_builders;
};

} // namespace plugins
