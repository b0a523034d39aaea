// One virtual drive: GET /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/logicaldrive/ForeignConfiguration.h"
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <chrono>
#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

// The element the not-found answers name.
const char* const LOGICAL_DRIVE = "Logical Drive";

// Step 9: true when a drive of the controller belongs to a foreign
// configuration; the first one found ends the scan.
bool holdsForeignDrive(const PhysicalDeviceList& list, const vdrive::VirtualDriveReads& reads)
{
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        std::uint32_t blockSize = 0;
        bool foreign = false;
        reads.memberDrive(entry.deviceId, blockSize, foreign);
        if (foreign) {
            utils::formatted_log_t(utils::DEBUG, " LogicalDrivePlugin: foreign drives found...");
            return true;
        }
    }
    return false;
}

} // namespace

LogicalDrivePlugin::Status LogicalDrivePlugin::getLogicalDriveInfo(const RequestTarget& params,
                                                                   const json::Object& /*request*/,
                                                                   json::Object& response)
{
    // 1-2.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::LogicalDrivePlugin::getLogicalDriveInfo");
    const auto started = std::chrono::steady_clock::now();
    support::Reply reply(response);
    steps::HandlerTarget target = steps::start(*getHTTPCommand());
    const std::string uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    // 3-6.
    const std::string controllerText = params.controller().text();
    target.serverId = params.serverId();
    if (!steps::checkServerId(target.serverId, reply) ||
        !steps::checkIdentifiers(params.controller(), {params.id("{virtualdrive_id}")}, reply)) {
        return reply.status();
    }
    const std::uint32_t controllerId = params.controller().value();
    const std::uint32_t driveId = steps::identifierValue(params.id("{virtualdrive_id}"));
    std::uint8_t targetId = 0;
    const bool namesTarget = steps::targetIdOf(driveId, targetId);
    target.table = steps::commandTable(reply);
    if (target.table == nullptr) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *target.table;
    const vdrive::VirtualDriveReads reads(table, controllerId, target.serverId, target.session);

    // 7-8. A failed read leaves the record zero and the drive is looked for
    // all the same; an id above 255 names no virtual drive and reads nothing.
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    if (namesTarget) {
        table.getLogicalDriveInfo(controllerId, targetId, ldInfo.data(), target.serverId.c_str(),
                                  target.session.c_str());
    }
    const drovex::ConstRecord info(ldInfo.data(), ldInfo.size());
    if (info.flag(drovex::ldinfo::kIsEpd)) {
        return reply.elementNotFoundBadRequest(LOGICAL_DRIVE);
    }

    // 9.
    bool foreign = false;
    {
        const PhysicalDeviceList drives(table, controllerId, target.serverId, target.session);
        if (drives.status() != 0) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % drives.status();
            return steps::commandFailure(reply, target, drives.status());
        }
        foreign = holdsForeignDrive(drives, reads);
    }

    // 10-12.
    const std::string generation = reads.generationName();
    support::RepositoryBlock config(table.freeConfigurationData);
    const int status = foreign ? vdrive::readForeignConfiguration(table, controllerId, generation,
                                                                  target.serverId, target.session, config)
                               : vdrive::readCurrentConfiguration(table, controllerId, target.serverId,
                                                                  target.session, config);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetVal:  %1% ") % status;
        return steps::commandFailureBadRequest(reply, target, status);
    }

    // 13-14.
    const support::ConfigDataView view = config.configuration();
    std::size_t index = 0;
    if (!vdrive::findLogicalDriveRecord(view, driveId, index)) {
        return reply.elementNotFoundWithOk(LOGICAL_DRIVE);
    }

    // 15. The links and the health request are built on the URI without its query.
    const drivegroup::DriveGroupNumbering groups(
        *drivegroup::currentArrayHelper(*this, target.serverId, controllerText, target.session));
    json::Object value;
    json::Object self;
    self[JC::URI] = json::String(target.uri);
    self[JC::TYPE] = json::String(JC::TYPE_VIRTUALDRIVE);
    value[JC::SELF] = self;
    json::Object properties;
    json::Object uris;
    const vdrive::DriveRecords drive{info, view.logicalDrive(index), view, false, targetId};
    fillVirtualDriveInfo(properties, uris, reads, drive,
                         {steps::withoutQuery(target.uri), uriPrefix, generation, groups});
    value[JC::PROPERTIES] = properties;
    value[JC::URIS] = uris;

    // 16-17.
    const Status answer = reply.success();
    response[JC::VALUE] = value;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    utils::formatted_log_t(utils::DEBUG, " Time taken for LogicalDrivePlugin:= %1% ms") % elapsed.count();
    return answer;
}

} // namespace plugins
