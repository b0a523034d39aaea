// The virtual-drive plugin: its REST table.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "plugins/logicaldrive/HandlerSteps.h"

#include "utils/Logger.h"

namespace plugins {

LogicalDrivePlugin::LogicalDrivePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::LogicalDrivePlugin::LogicalDrivePlugin");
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
        {RestApi::GET, vd, true, &P::pendingRead},
        {RestApi::GET, vd + "/physicalDevices", true, &P::pendingRead},
        {RestApi::GET, legacy, true, &P::pendingRead},
        {RestApi::POST, legacy, true, &P::pendingChange},
        {RestApi::DELETE, legacy, true, &P::pendingChange},
        {RestApi::PUT, vd, true, &P::pendingChange},
        {RestApi::GET, vd + "/virtualDrives", true, &P::pendingRead},
        {RestApi::GET, c + "/virtualdrives", true, &P::pendingRead},
        {RestApi::GET, c + "/virtualdrives2", true, &P::pendingRead},
        {RestApi::GET, c + "/drivegroups/{drivegroup_id}/virtualdrives", true, &P::pendingRead},
    };
    return table;
}

LogicalDrivePlugin::Status LogicalDrivePlugin::pendingRead(const ParameterMap&, const json::Object&,
                                                           json::Object& response)
{
    return steps::notYetAvailable(*getHTTPCommand(), false, response);
}

LogicalDrivePlugin::Status LogicalDrivePlugin::pendingChange(const ParameterMap&, const json::Object&,
                                                             json::Object& response)
{
    return steps::notYetAvailable(*getHTTPCommand(), true, response);
}

} // namespace plugins
