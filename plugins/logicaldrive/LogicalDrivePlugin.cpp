// The virtual-drive plugin: its REST table.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "plugins/logicaldrive/HandlerSteps.h"

#include "utils/Logger.h"

namespace plugins {

LogicalDrivePlugin::LogicalDrivePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::LogicalDrivePlugin::LogicalDrivePlugin");
    bindRoutes(this, routes());
}

LogicalDrivePlugin::~LogicalDrivePlugin() = default;

const RouteTable<LogicalDrivePlugin>& LogicalDrivePlugin::routes()
{
    using P = LogicalDrivePlugin;
    using http::RestApi;
    static const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string vd = c + "/virtualdrives/{virtualdrive_id}";
    static const std::string legacy = "/controller/{controller_id}/logicaldrive/{logicaldrive_id}";
    static const RouteTable<P> table = {
        {RestApi::GET, vd, true, nullptr},
        {RestApi::GET, vd + "/physicalDevices", true, nullptr},
        {RestApi::GET, legacy, true, nullptr},
        {RestApi::POST, legacy, true, nullptr},
        {RestApi::DELETE, legacy, true, nullptr},
        {RestApi::PUT, vd, true, nullptr},
        {RestApi::GET, vd + "/virtualDrives", true, nullptr},
        {RestApi::GET, c + "/virtualdrives", true, nullptr},
        {RestApi::GET, c + "/virtualdrives2", true, nullptr},
        {RestApi::GET, c + "/drivegroups/{drivegroup_id}/virtualdrives", true, nullptr},
    };
    return table;
}

} // namespace plugins
