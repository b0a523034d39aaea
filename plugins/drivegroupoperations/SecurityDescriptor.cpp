// The SECURITY descriptor of a drive group: whether drive security may be
// turned on for it now.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/VirtualDriveListBuilder.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveGroupSecurityOffer.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/model/OperationTarget.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

// Describes the operation under the request's own URI, with no scan at hand, so describeSecurity
// reads one.
DriveGroupOperationPlugin::Status DriveGroupOperationPlugin::getDriveGroupSecurityOperation(
    const RequestTarget& params, const json::Object& /*request*/, json::Object& response)
{
    return describeSecurity(params, {getHTTPCommand()->getRequestURI(), nullptr}, response);
}

// Combines the controller's record with that of the group's first virtual drive to decide whether
// ENABLE is offered. Failed reads end with an error answer, while an offer that does not hold
// still yields a full descriptor with IS_ALLOWED false. Errors after the opening carry
// call.selfUri, the descriptor's own address, which a caller may set apart from the URI of the
// HTTP request.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::describeSecurity(const RequestTarget& params, const model::DescriptorCall& call,
                                            json::Object& response)
{
    // 1.
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::DriveGroupOperationPlugin::getDriveGroupSecurityOperation");
    support::Reply reply(response);
    // 2-3.
    static const model::OpeningPolicy policy =
        model::driveGroupOpening({model::OpeningStep::Server, model::OpeningStep::Table,
                                  model::OpeningStep::Controller, model::OpeningStep::Element},
                                 &support::Reply::invalidUriParameter, &support::Reply::invalidElementId);
    model::OperationTarget t;
    // Nothing further down fetches the command table, which is why the opening lists a Table step,
    // ahead of the Controller step.
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // A drive group the array scan does not hold is not there.
    const json::Object scan = call.scan != nullptr ? *call.scan : model::readScan(t);
    json::Object found;
    // The sign test has to come first: cast to 64 unsigned bits, -1 would become
    // 18446744073709551615 and be searched for as if it were an id.
    if (t.driveGroupId < 0 || !model::findByName(model::driveGroupsOf(scan),
                                                 static_cast<std::uint64_t>(t.driveGroupId), 64, found)) {
        return reply.elementNotFoundAtNotFound(call.selfUri);
    }
    // 7.
    std::vector<std::uint8_t> ctrlInfo;
    // ctrlInfo is filled here and must be complete before the offer is worked out from it below.
    if (!model::readControllerInfo(t, call.selfUri, reply, ctrlInfo)) {
        return reply.status();
    }
    // 8-9. A drive group without a virtual drive is not described by another one's.
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    std::uint8_t targetId = 0;
    // Having no virtual drive is no error here: the read is skipped, ldInfo keeps its zeros and
    // the offer is worked out from that zeroed record.
    if (logicaldrive::firstVirtualDrive(*this, &physicaldisk::recommendedGroupOperations, t, targetId)) {
        const int status = t.table->getLogicalDriveInfo(t.controllerId, targetId, ldInfo.data(),
                                                        t.serverId.c_str(), t.session.c_str());
        // A drive that exists but cannot be read does end the request, since zeros would then be
        // passed off as its state.
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            return support::answerCommandFailure(reply, *t.table, status, call.selfUri);
        }
    }
    // 10.
    const bool allowed =
        model::driveGroupSecurityOffered(drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()),
                                         drovex::ConstRecord(ldInfo.data(), ldInfo.size())) &&
        t.fullAccess;
    // 11.
    json::Object descriptor =
        model::descriptorHead(call.selfUri, model::driveGroupUri(t), JC::TYPE_DRIVE_GROUP);
    // A reference into the descriptor, so the members set below land in it directly and need no
    // later assignment.
    json::Object& properties = descriptor[JC::PROPERTIES];
    properties[JC::TYPE] = json::String(JC::TYPE_SECURITY);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    // One action goes with one flag in IS_ALLOWED; a second action would need a second flag there.
    const json::Array actions = model::texts({JC::ACTION_ENABLE});
    properties[JC::ACTION] = actions;
    properties[JC::IS_ALLOWED] = model::flags({allowed});
    properties[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JC::STATE] = json::String(JC::NONE);
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace plugins
