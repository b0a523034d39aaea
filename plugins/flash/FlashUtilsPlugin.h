#pragma once

// The flash utilization of a controller: whether flash drive groups carry
// virtual drives, their configured size and the space the operating system
// has used of them, gathered from the drive-group resources in-process, the
// controller's distribution list and the operating system's disks.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT FlashUtilsPlugin : public BasePlugin {
public:
    FlashUtilsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~FlashUtilsPlugin() override;

    // GET /controller/{controller_id}/flashUtilization
    static const RouteTable<FlashUtilsPlugin>& routes();

    // The document of the route for `target`'s controller (out of range when
    // this server has none), its failures naming `target.requestUri`; the
    // documents it gathers are read by requests made from `plugin`'s. The
    // families reach it through flash::utilization (FlashUtilizationBuilder.h).
    static http::HTTPCommand::HTTPStatus_ utilization(const BasePlugin& plugin,
                                                      const model::FamilyTarget& target,
                                                      const json::Object& request, json::Object& response);

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getFlashDetails(const RequestTarget& params, const json::Object& request, json::Object& response);
};

} // namespace plugins
