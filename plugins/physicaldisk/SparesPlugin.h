#pragma once

// The spares plugin: the hot spares of a controller and one hot spare, each
// with its type, the drive groups it is dedicated to and the full document
// of its drive. The spare records come from the controller's configuration
// (after import, when a drive is foreign).

#include "plugins/framework/BasePlugin.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT SparesPlugin : public BasePlugin {
public:
    SparesPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~SparesPlugin() override;

    static const RouteTable<SparesPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // GET /servers/{server_id}/controllers/{controller_id}/spares
    Status getSparesList(const RequestTarget& params, const json::Object& request, json::Object& response);
    // GET /servers/{server_id}/controllers/{controller_id}/spares/{spare_id}
    Status getSparesInfo(const RequestTarget& params, const json::Object& request, json::Object& response);
};

} // namespace plugins
