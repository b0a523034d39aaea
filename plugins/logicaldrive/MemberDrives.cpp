// The member drives of a virtual drive, native or foreign ("f" + target id):
// GET /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/physicalDevices.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "plugins/logicaldrive/ForeignIdentifier.h"
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/DriveResource.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/ListEntries.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

const char* const LOGICAL_DRIVE = "Logical Drive";
constexpr std::uint16_t EMPTY_SLOT = 0xFFFF;

} // namespace

LogicalDrivePlugin::Status LogicalDrivePlugin::getLogicalDrivePhysicalDevices(const RequestTarget& params,
                                                                              const json::Object& /*request*/,
                                                                              json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    // 2-4.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, target.serverId)) {
        return reply.status();
    }
    const std::string& controllerText = params.controller().text();
    vdrive::ElementId drive;
    std::uint16_t controllerId = 0;
    if (!support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    if (!vdrive::parseElementId(params.virtualDrive().text(), drive)) {
        return reply.schemaValidationErrorNotFound();
    }
    // 5.
    target.table = model::commandTable(reply);
    if (target.table == nullptr) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *target.table;

    // 6.
    const std::string generation =
        drive.foreign
            ? model::VirtualDriveReads(table, controllerId, target.serverId, target.session).generationName()
            : std::string();
    support::RepositoryBlock config(table.freeConfigurationData);
    const int status = vdrive::readConfigurationFor(drive, table, controllerId, generation, target.serverId,
                                                    target.session, config);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }

    // 7-8. The array of the first span, found by its reference.
    const support::ConfigDataView view = config.configuration();
    std::size_t index = 0;
    if (!vdrive::findLogicalDriveRecord(view, drive.value, index)) {
        return reply.elementNotFoundWithOk(LOGICAL_DRIVE);
    }
    const support::LogicalDriveRecordView record = view.logicalDrive(index);
    support::ArrayRecordView array;
    support::ListEntries values(*getHTTPCommand(), response, JC::VALUE_S,
                                support::ListEntries::Added::WhenFinished);
    // 9-10. A drive without spans or whose array is missing has no members.
    // Each member as the drive's own GET answers it, null for a drive that
    // GET has no document of, over the records read once for the list.
    if (record.spanDepth() != 0 && view.findArray(record.span(0).arrayRef, array)) {
        model::DriveRecordMemo memo;
        const model::DriveContext context{table, controllerId, target.serverId, target.session, &memo};
        const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
        for (std::size_t slot = 0; slot < array.driveCount(); ++slot) {
            const std::uint16_t deviceId = array.deviceId(slot);
            if (deviceId == EMPTY_SLOT) {
                continue;
            }
            if (!model::hasDriveDocument(memo.deviceInfo(context, deviceId))) {
                values.next();
                continue;
            }
            const std::string driveUri =
                prefix + support::childPath({"servers", target.serverId, "controllers", controllerText,
                                             "physicalDevices", std::to_string(deviceId)});
            values.addObject([&](json::ObjectBuilder& entry) {
                model::buildDriveResource(support::childValueReader(*this), entry, prefix, driveUri, context,
                                          deviceId);
            });
        }
    }

    // 11-12.
    config.reset();
    const Status answer = reply.success();
    response[JC::COUNT] = json::Number(static_cast<double>(values.size()));
    values.finish();
    return answer;
}

} // namespace plugins
