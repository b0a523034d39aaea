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

namespace enclosure {
struct EnclosureDocumentContext;
} // namespace enclosure

class HUBREX_EXPORT EnclosurePlugin : public BasePlugin {
public:
    using Status = http::HTTPCommand::HTTPStatus_;

    EnclosurePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~EnclosurePlugin() override;

    // GET /servers/{server_id}/controllers/{controller_id}/enclosures/{enclosure_id}
    static const RouteTable<EnclosurePlugin>& routes();

    // That GET from its command table on, for the request of `context`
    // (its URI, server, session, controller and enclosure set): its answer
    // in `reply` and `response`, the enclosure shown as `displayId`. The
    // enclosures list answers each of its enclosures with it.
    static Status answerEnclosure(enclosure::EnclosureDocumentContext& context, const std::string& displayId,
                                  support::Reply& reply, json::Object& response);

private:
    using Bytes = std::vector<std::uint8_t>;

    Status getEnclosureInfo(const RequestTarget& params, const json::Object& request, json::Object& response);
};

} // namespace plugins
