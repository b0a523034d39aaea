// The REBUILD operation of a drive (start, stop, pause, resume) and the
// PATROL-READ descriptor (state and progress only: patrol read runs for the
// whole controller).
#include "plugins/physicaldisk/ControllerKind.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/DriveProgress.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

const char* const BK_GENERATION = "BK";

RunRow rebuildRow(const drovex::ConstRecord& pd, const drovex::ConstRecord& ctrl)
{
    using namespace drovex::pdinfo;
    const bool stop = pd.flag(kAllowStopRebuild);
    const bool running = (pd.get(kProgActive) & drovex::kPdProgRebuild) != 0;
    utils::formatted_log_t(utils::DEBUG, "progInfo.pause.rbld:%1%") %
        ((pd.get(kProgPause) & drovex::kPdProgRebuild) != 0);
    if (stop && pd.flag(kAllowSuspendRebuild)) {
        return {JsonConstants::STATE_ON_GOING, {false, true, true, false}, true};
    }
    if (running && !ctrl.flag(drovex::ctrlinfo::kAdapterOperations2SupportSuspendResumeBGops)) {
        return {JsonConstants::STATE_ON_GOING, {false, stop, false, false}, true};
    }
    if (stop && pd.flag(kAllowResumeRebuild)) {
        return {JsonConstants::STATE_PAUSED, {false, true, false, true}, false};
    }
    if (pd.flag(kAllowStartRebuild)) {
        return {JsonConstants::STATE_NOT_RUNNING, {true, false, false, false}, false};
    }
    return {JsonConstants::STATE_NOT_RUNNING, {false, false, false, false}, false};
}

} // namespace

PhysicalDiskPlugin::Status
PhysicalDiskPlugin::getPhysicalDiskRebuildOperation(const ParameterMap& params,
                                                    const json::Object& /*request*/, json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::getPhysicalDiskRebuildOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1. The opening, the controller and the drive records.
        DriveRequest drive;
        Bytes ctrl;
        Bytes pd;
        if (!openDriveRequest(*getHTTPCommand(), params, Opening::Get, reply, drive) ||
            !readController(drive, reply, ctrl) || !readDrive(drive, reply, pd)) {
            return reply.status();
        }
        // 2.
        json::Object value = descriptorHead(drive);
        json::Object properties = operationProperties(JsonConstants::TYPE_REBUILD, fourActions());
        // 3. The row; 4. its progress.
        const RunRow row = rebuildRow(view(pd), view(ctrl));
        json::Object progress;
        if (row.progress) {
            Bytes record;
            if (!readProgress(drive, reply, record)) {
                return reply.status();
            }
            getPDRebuildProgress(
                progress, view(record),
                view(ctrl).flag(drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress));
        }
        // 5.
        writeRunState(properties, row, drive.fullAccess, row.progress ? &progress : nullptr);
        value[JsonConstants::PROPERTIES] = properties;
        return answerDescriptor(reply, response, value);
    });
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskPatrolReadOperation(
    const ParameterMap& params, const json::Object& /*request*/, json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::getPhysicalDiskPatrolReadOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1. The opening and the records.
        DriveRequest drive;
        Bytes ctrl;
        Bytes pd;
        if (!openDriveRequest(*getHTTPCommand(), params, Opening::Get, reply, drive) ||
            !readController(drive, reply, ctrl) || !readDrive(drive, reply, pd)) {
            return reply.status();
        }
        json::Object value = descriptorHead(drive);
        json::Object properties = operationProperties(JsonConstants::TYPE_PATROL_READ, fourActions());
        // 2. The patrol-read status, read only on a "BK" controller.
        Bytes status(drovex::patrolreadstatus::kSize, 0);
        std::string generation;
        if (controllerGeneration(drive.context(), generation) && generation == BK_GENERATION &&
            !commandSucceeded(
                drive, reply,
                drive.table->getControllerPatrolReadStatusInfo(
                    drive.controllerId, status.data(), drive.serverId.c_str(), drive.session.c_str()))) {
            return reply.status();
        }
        // 3. The row; nothing is ever allowed per drive.
        const auto state = view(status).get(drovex::patrolreadstatus::kState);
        const auto active = view(pd).get(drovex::pdinfo::kProgActive);
        const auto paused = view(pd).get(drovex::pdinfo::kProgPause);
        RunRow row{JsonConstants::STATE_NOT_RUNNING, {false, false, false, false}, false};
        if (state == drovex::patrolreadstatus::kStateActive && (active & drovex::kPdProgPatrol) != 0) {
            row = {JsonConstants::STATE_ON_GOING, {false, false, false, false}, true};
        } else if (state == drovex::patrolreadstatus::kStatePaused && (paused & drovex::kPdProgPatrol) != 0) {
            row = {JsonConstants::STATE_PAUSED, {false, false, false, false}, false};
        }
        // 4. The progress of row 1.
        json::Object progress;
        if (row.progress) {
            Bytes record;
            if (!readProgress(drive, reply, record)) {
                return reply.status();
            }
            getPDPatrolReadProgress(
                progress, view(record),
                view(ctrl).flag(drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress));
        }
        writeRunState(properties, row, drive.fullAccess, row.progress ? &progress : nullptr);
        value[JsonConstants::PROPERTIES] = properties;
        return answerDescriptor(reply, response, value);
    });
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskRebuildOperation(const ParameterMap& params,
                                                                               const json::Object& request,
                                                                               json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskRebuildOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1. The opening; 2. the sequence number.
        DriveRequest drive;
        Bytes pd;
        if (!openDriveRequest(*getHTTPCommand(), params, Opening::Post, reply, drive) ||
            !readDrive(drive, reply, pd)) {
            return reply.status();
        }
        // 3. The action's command; the controller decides whether it may run.
        using Command = int (*)(std::uint32_t, std::uint16_t, std::uint16_t, const char*, const char*);
        const std::string action = actionOf(request);
        Command command = nullptr;
        if (action == JsonConstants::ACTION_START) {
            command = drive.table->startRebuild;
        } else if (action == JsonConstants::ACTION_STOP) {
            command = drive.table->stopRebuild;
        } else if (action == JsonConstants::ACTION_PAUSE) {
            command = drive.table->pauseRebuild;
        } else if (action == JsonConstants::ACTION_RESUME) {
            command = drive.table->resumeRebuild;
        } else {
            // 5.
            return reply.operationNotAllowed();
        }
        // 4.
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
