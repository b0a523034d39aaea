#pragma once

// The flash utilization of a controller: whether flash drive groups carry
// virtual drives, their configured size and the space the operating system
// has used of them, gathered from the drive-group resources in-process, the
// controller's distribution list and the operating system's disks.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT FlashUtilsPlugin : public BasePlugin {
public:
    FlashUtilsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~FlashUtilsPlugin() override;

    // GET /controller/{controller_id}/flashUtilization
    static const RouteTable<FlashUtilsPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status getFlashDetails(const RequestTarget& params, const json::Object& request, json::Object& response);
    // A child's answer; raises `failure` when it answers other than 200 and
    // `failure` is not empty.
    json::Object child(const std::string& path, const char* failure) const;
};

} // namespace plugins
