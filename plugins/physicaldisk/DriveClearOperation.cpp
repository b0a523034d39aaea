// The CLEAR operation of a drive: start and stop the controller's clear of
// the drive.
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/DriveProgress.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskClearOperation(const ParameterMap& params,
                                                                             const json::Object& /*request*/,
                                                                             json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::getPhysicalDiskClearOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1, 2. The opening, the controller and the drive records.
        DriveRequest drive;
        Bytes ctrl;
        Bytes pd;
        if (!openDriveRequest(*getHTTPCommand(), params, Opening::Get, reply, drive) ||
            !readController(drive, reply, ctrl) || !readDrive(drive, reply, pd)) {
            return reply.status();
        }
        // 3.
        json::Object value = descriptorHead(drive);
        json::Object properties = operationProperties(
            JsonConstants::TYPE_CLEAR, {JsonConstants::ACTION_START, JsonConstants::ACTION_STOP});
        // 4. The row: a running clear wins over an allowed start.
        RunRow row{JsonConstants::STATE_NOT_RUNNING, {false, false}, false};
        if ((view(pd).get(drovex::pdinfo::kProgActive) & drovex::kPdProgClear) != 0) {
            row = {JsonConstants::STATE_ON_GOING, {false, true}, true};
        } else if (view(pd).flag(drovex::pdinfo::kAllowPdClear)) {
            row = {JsonConstants::STATE_NOT_RUNNING, {true, false}, false};
        }
        // 5. The progress of row 1.
        json::Object progress;
        if (row.progress) {
            Bytes record;
            if (!readProgress(drive, reply, record)) {
                return reply.status();
            }
            getPDClearProgress(
                progress, view(record),
                view(ctrl).flag(drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress));
        }
        // 6.
        writeRunState(properties, row, drive.fullAccess, row.progress ? &progress : nullptr);
        value[JsonConstants::PARAMETERS][JsonConstants::IS_DESTRUCTIVE] = json::Boolean(false);
        value[JsonConstants::PROPERTIES] = properties;
        return answerDescriptor(reply, response, value);
    });
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskClearOperation(const ParameterMap& params,
                                                                             const json::Object& request,
                                                                             json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskClearOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1-3. The opening, the repository before the template values; 4. the
        // sequence number.
        DriveRequest drive;
        Bytes pd;
        if (!openDriveRequest(*getHTTPCommand(), params, Opening::PostRepositoryFirst, reply, drive) ||
            !readDrive(drive, reply, pd)) {
            return reply.status();
        }
        // 5, 6. The action; "parameters" of a START must be an object and
        // changes nothing that is sent.
        using Command = int (*)(std::uint32_t, std::uint16_t, std::uint16_t, const char*, const char*);
        const std::string action = actionOf(request);
        Command command = nullptr;
        if (action == JsonConstants::ACTION_START) {
            const json::Object::const_iterator parameters = request.Find(JsonConstants::PARAMETERS);
            if (parameters != request.end()) {
                static_cast<void>(static_cast<const json::Object&>(parameters->element));
            }
            command = drive.table->startPDClear;
        } else if (action == JsonConstants::ACTION_STOP) {
            command = drive.table->stopPDClear;
        } else {
            // 8.
            return reply.operationNotAllowed();
        }
        // 7.
        const auto sequence = static_cast<std::uint16_t>(view(pd).get(drovex::pdinfo::kSequence));
        if (!commandSucceeded(drive, reply,
                              command(drive.controllerId, drive.deviceId, sequence, drive.serverId.c_str(),
                                      drive.session.c_str()))) {
            return reply.status();
        }
        return reply.success();
    });
}

} // namespace plugins
