/*
 * Gates a change on a drive group and fetches the record the change is aimed at.
 * prepareDriveGroupChange has to succeed first, because the other two functions use the command
 * table, ids and request URI it puts into the target. A step that refuses writes its answer into
 * the shared Reply and returns false, so callers only return the reply's status. Command failures
 * go through changeFailed, which logs the status and turns it into the answer.
 */
#include "plugins/drivegroupoperations/DriveGroupChange.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/VirtualDriveListBuilder.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"
#include "utils/Logger.h"

namespace plugins {
namespace dgops {

using HTTP = http::HTTPCommand;

namespace {

// Width of the comparison in the scan: group number 259 (0x103) is looked up as 3.
constexpr unsigned kDriveGroupNumberBits = 8;

} // namespace

bool prepareDriveGroupChange(const http::HTTPCommand& command, const RequestTarget& params,
                             const Capability& capable, support::Reply& reply, model::OperationTarget& t)
{
    // Built once, on the first call. The Element step is part of this opening, whereas the HIDE
    // and CONFIGURATION descriptors leave it out.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Controller, model::OpeningStep::Element,
         model::OpeningStep::Table},
        &support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
    if (!model::readTarget(command, params, policy, reply, t)) {
        return false;
    }
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    const int status =
        t.table->getControllerInfo(t.controllerId, ctrlInfo.data(), t.serverId.c_str(), t.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "Controller INFo failed");
        // The returned status can be dropped: the reply keeps it for the caller.
        changeFailed(t, reply, status);
        return false;
    }
    // The caller's predicate sees the record only after a successful read, so it need not deal
    // with a failed one.
    if (!capable(drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()))) {
        reply.operationNotAllowedServerError();
        return false;
    }
    json::Object entry;
    // The cast through 32 bits keeps a negative number from being sign-extended to 64: -1 becomes
    // 4294967295, whose low 8 bits are 255. The entry found only proves that the group exists and
    // is not passed on.
    if (!model::findByName(model::driveGroupsOf(model::readScan(t)),
                           static_cast<std::uint64_t>(static_cast<std::uint32_t>(t.driveGroupId)),
                           kDriveGroupNumberBits, entry)) {
        reply.operationNotAllowed();
        return false;
    }
    return true;
}

bool readFirstVirtualDrive(const BasePlugin& plugin, const model::OperationTarget& t, support::Reply& reply,
                           std::vector<std::uint8_t>& ldInfo)
{
    std::uint8_t targetId = 0;
    // `targetId` is meaningful only when this returns true; its initial 0 must not be taken for a
    // drive.
    if (!logicaldrive::firstVirtualDrive(plugin, &physicaldisk::recommendedGroupOperations, t, targetId)) {
        reply.elementNotFoundAt(t.requestUri);
        return false;
    }
    // Widened because a stream would print an 8-bit value as a character, not as a number.
    utils::formatted_log_t(utils::DEBUG, "LD DeviceId:%1%") % static_cast<unsigned>(targetId);
    // Gives the buffer its full record size whatever the caller passed in, so an empty vector is
    // fine. After a failed read its content is not to be used.
    ldInfo.assign(drovex::ldinfo::kSize, 0);
    const int status = t.table->getLogicalDriveInfo(t.controllerId, targetId, ldInfo.data(),
                                                    t.serverId.c_str(), t.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "LD INFo failed");
        changeFailed(t, reply, status);
        return false;
    }
    return true;
}

// Needs a target whose table is set, since the table is dereferenced to answer the status.
support::Reply::Status changeFailed(const model::OperationTarget& t, support::Reply& reply, int status)
{
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
    return support::answerCommandFailure(reply, *t.table, status, t.requestUri);
}

} // namespace dgops
} // namespace plugins
