// The virtual-drive plugin: its REST table.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "plugins/logicaldrive/VirtualDriveBodies.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PriorPathChecks.h"

#include "utils/Logger.h"

namespace plugins {

// The builders are copied into a const member, so they are fixed for the plugin's lifetime and the
// caller's object need not outlive the constructor.
LogicalDrivePlugin::LogicalDrivePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                                       const VirtualDriveBuilders& builders)
    : BasePlugin(command, proxy), m_builders(builders)
{
    LOG_FUNCTION_ENTRY();
    // The table is shared by all instances and holds member-function pointers; passing this ties
    // them to the object that will handle the request.
    bindRoutes(this, routes());
}

LogicalDrivePlugin::~LogicalDrivePlugin() = default;

// The strings and the table are function-local statics, built on the first call in the order
// written, so c must come before vd, which is made from it. The returned reference stays valid
// after the call.
const RouteTable<LogicalDrivePlugin>& LogicalDrivePlugin::routes()
{
    using P = LogicalDrivePlugin;
    using http::RestApi;
    static const std::string c = "/servers/{server_id}/controllers/{controller_id}";
    static const std::string vd = c + "/virtualdrives/{virtualdrive_id}";
    static const std::string legacy = "/controller/{controller_id}/logicaldrive/{logicaldrive_id}";
    // GET rows ask for a session, while the rows that change or delete something ask for full
    // access and name a request body. The row order matches the numbered list in the header, so
    // change both together.
    static const RouteTable<P> table = {
        {RestApi::GET, vd, Access::Session, &P::getLogicalDriveInfo},
        {RestApi::GET, vd + "/physicalDevices", Access::Session, &P::getLogicalDrivePhysicalDevices},
        {RestApi::GET, legacy, Access::Session, &P::getLogicalDriveInfoInDetail, Terms::ContentByAccess},
        {RestApi::POST, legacy, Access::Full, &P::setPyrrhexDriveProperties, vdrive::legacyPropertiesBody()},
        {RestApi::DELETE, legacy, Access::Full, &P::deleteLogicalDrive, vdrive::legacyDeleteBody()},
        {RestApi::PUT, vd, Access::Full, &P::updateLogicalDriveInfo, &support::serverIdGiven,
         vdrive::propertyChangeBody()},
        {RestApi::GET, vd + "/virtualDrives", Access::Session, &P::getAssociatedLogicalDriveInfo},
        {RestApi::GET, c + "/virtualdrives", Access::Session, &P::getLogicalDrives_optimized},
        {RestApi::GET, c + "/virtualdrives2", Access::Session, &P::getLogicalDrives_ex},
        {RestApi::GET, c + "/drivegroups/{drivegroup_id}/virtualdrives", Access::Session,
         &P::getDriveGroupVirtualDrives},
    };
    return table;
}

// Forwards to the static overload with this plugin and its own operations maker, so both ways of
// building a document share one path.
vdrive::BuiltDocument LogicalDrivePlugin::fillVirtualDriveInfo(json::Object& document, json::Object& links,
                                                               const model::VirtualDriveReads& reads,
                                                               const vdrive::DriveRecords& drive,
                                                               const vdrive::DocumentPlace& place) const
{
    return fillVirtualDriveInfo(*this, m_builders.recommendedOperations, document, links, reads, drive,
                                place);
}

vdrive::BuiltDocument LogicalDrivePlugin::fillVirtualDriveInfo(
    const BasePlugin& plugin, support::RecommendedOperationsMaker recommendedOperations,
    json::Object& document, json::Object& links, const model::VirtualDriveReads& reads,
    const vdrive::DriveRecords& drive, const vdrive::DocumentPlace& place)
{
    // Health goes in as a callable, not as a result, so making the request here computes nothing
    // yet.
    return vdrive::fillVirtualDriveInfo(document, links, reads, drive, place,
                                        healthRequest(plugin, recommendedOperations));
}

vdrive::HealthRequest
LogicalDrivePlugin::healthRequest(const BasePlugin& plugin,
                                  support::RecommendedOperationsMaker recommendedOperations)
{
    // The plugin is captured by reference and must outlive the returned callable; the maker is
    // captured by value.
    return [&plugin, recommendedOperations](const model::VirtualDriveQuestion& question) {
        // The maker runs anew at each call, so the operations are made from the plugin at the time
        // of the question, not when the callable was created.
        return model::virtualDriveHealthAnswer(support::commandTable(), question,
                                               *recommendedOperations(plugin));
    };
}

} // namespace plugins
