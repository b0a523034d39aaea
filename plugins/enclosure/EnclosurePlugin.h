#pragma once

// The document of one enclosure of a controller: its inventory from the
// standard or extended enclosure list, inquiry strings and serial number of
// the enclosure device, location and connectors, sensors, fans and power
// supplies, disk count and health. It reads and changes nothing else.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class HUBREX_EXPORT EnclosurePlugin : public BasePlugin {
public:
    EnclosurePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~EnclosurePlugin() override;

    // GET /servers/{server_id}/controllers/{controller_id}/enclosures/{enclosure_id}
    static const RouteTable<EnclosurePlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;
    using Bytes = std::vector<std::uint8_t>;

    Status getEnclosureInfo(const RequestTarget& params, const json::Object& request, json::Object& response);
};

} // namespace plugins
