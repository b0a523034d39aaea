#pragma once

// The enclosures of a controller: the enclosure document of every enclosure
// of its enclosure list, an enclosure seen over two paths listed once.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT EnclosuresPlugin : public BasePlugin {
public:
    EnclosuresPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~EnclosuresPlugin() override;

    // GET /servers/{server_id}/controllers/{controller_id}/enclosures
    static const RouteTable<EnclosuresPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getEnclosuresList(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
};

} // namespace plugins
