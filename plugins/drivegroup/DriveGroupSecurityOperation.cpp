// The SECURITY POST of a drive group: drive security on, through the drive
// group's first virtual drive.
#include "plugins/drivegroup/DriveGroupPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/VirtualDriveListBuilder.h"
#include "plugins/model/DriveGroupSecurityOffer.h"
#include "plugins/model/OperationTarget.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

DriveGroupPlugin::Status DriveGroupPlugin::setDriveGroupSecurityOperation(const RequestTarget& params,
                                                                          const json::Object& /*request*/,
                                                                          json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2. Full access: the row's.
    // 3.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Table, model::OpeningStep::Server, model::OpeningStep::Controller,
         model::OpeningStep::Element},
        &support::Reply::schemaValidationError, &support::Reply::schemaValidationErrorNotFound);
    model::OperationTarget t;
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // 8-10. The drive group is confirmed when its virtual-drive list
    // answers with at least one virtual drive.
    std::uint8_t targetId = 0;
    if (!logicaldrive::firstVirtualDrive(*this, &physicaldisk::recommendedGroupOperations, t, targetId)) {
        return support::answerCommandFailureBadRequest(reply, *t.table, drovex::kStatusNotFound,
                                                       t.requestUri);
    }
    // 11.
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    int status = t.table->getLogicalDriveInfo(t.controllerId, targetId, ldInfo.data(), t.serverId.c_str(),
                                              t.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, *t.table, status, t.requestUri);
    }
    // 12, 14. The body (DriveGroupPlugin's securityBody): an action
    // other than ENABLE, missing or of another kind is no action the
    // operation offers, as the drive's SECURITY answers it.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    // What the descriptor offers now.
    std::vector<std::uint8_t> ctrlInfo;
    if (!model::readControllerInfo(t, t.requestUri, reply, ctrlInfo)) {
        return reply.status();
    }
    if (!model::driveGroupSecurityOffered(drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()),
                                          drovex::ConstRecord(ldInfo.data(), ldInfo.size()))) {
        return reply.stateDoesNotSupportOperationAt(t.requestUri);
    }
    // 13.
    status =
        t.table->secureJBODDriveGroup(t.controllerId, ldInfo.data(), t.serverId.c_str(), t.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, *t.table, status, t.requestUri);
    }
    return reply.success();
}

} // namespace plugins
