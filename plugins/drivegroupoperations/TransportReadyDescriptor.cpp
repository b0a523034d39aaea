// The TRANSPORT-READY descriptor of a drive group: whether the mark may be
// set or cleared, and which handling of its dedicated spares may be asked.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "plugins/drivegroupoperations/ScanEntry.h"
#include "plugins/drivegroupoperations/SpareTransportModes.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// Keys looked up in the drive group's scan entry. They feed the allowed flags of the descriptor
// and are not themselves written to the response.
const char* const ALLOWED_SET = "allowedSetTransportReady";
const char* const ALLOWED_CLEAR = "allowedClearTransportReady";

} // namespace

// Passes a null scan, so describeTransportReady reads one itself, and uses the URI of the running
// request as the descriptor's own URI.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::getTransportReadyOperation(const RequestTarget& params,
                                                      const json::Object& /*request*/, json::Object& response)
{
    return describeTransportReady(params, {getHTTPCommand()->getRequestURI(), nullptr}, response);
}

// Runs as a chain of gates: target, controller information, controller family, drive group in the
// scan, configuration. Each failing gate returns its own reply at once and leaves the descriptor
// unbuilt. The configuration read comes last, so a request refused for its family or drive group
// does not cost that call.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::describeTransportReady(const RequestTarget& params,
                                                  const model::DescriptorCall& call, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1-2.
    // The drive-group identifier is not tested.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Table, model::OpeningStep::Controller},
        &support::Reply::schemaValidationError, &support::Reply::invalidElementId);
    model::OperationTarget t;
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // 5.
    std::vector<std::uint8_t> ctrlInfo;
    if (!model::readControllerInfo(t, call.selfUri, reply, ctrlInfo)) {
        return reply.status();
    }
    // 6.
    // The operation is the Brimlok line's: another family's drive group has none.
    if (!model::isBkOrUnknown(t)) {
        return reply.operationNotAllowedNotFound();
    }
    // 7-8.
    const json::Object scan = call.scan != nullptr ? *call.scan : model::readScan(t);
    json::Object found;
    // The sign test must come first: cast to an unsigned 64-bit value, -1 would become
    // 18446744073709551615 and be searched for as a real identifier. A negative and an absent
    // identifier get the same answer.
    if (t.driveGroupId < 0 || !model::findByName(model::driveGroupsOf(scan),
                                                 static_cast<std::uint64_t>(t.driveGroupId), 64, found)) {
        return reply.operationNotAllowed();
    }
    const bool maySet = support::booleanAt(found, ALLOWED_SET);
    const bool mayClear = support::booleanAt(found, ALLOWED_CLEAR);
    // 9.
    const std::string upon = model::cutAt(call.selfUri, "/operations/TRANSPORT-READY");
    json::Object descriptor = model::descriptorHead(call.selfUri, upon, JC::TYPE_DRIVE_GROUP);
    // 10.
    json::Object properties;
    properties[JC::TYPE] = json::String(JC::TYPE_TRANSPORT_READY);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    const json::Array actions = model::texts({JC::ACTION_SET, JC::ACTION_CLEAR});
    properties[JC::ACTION] = actions;
    // 11-12. A spare counts once when it is dedicated to one of the drive group's own arrays.
    support::RepositoryBlock config(t.table->freeConfigurationData);
    const int status =
        t.table->getConfigurationData(t.controllerId, config.out(), t.serverId.c_str(), t.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, *t.table, status, upon);
    }
    const std::size_t spares =
        dgops::dedicatedSpareCount(config.configuration(), dgops::readScanEntry(found).arrayRefs);
    // 13-14.
    properties[JC::IS_ALLOWED] = model::flags({t.fullAccess && maySet, t.fullAccess && mayClear});
    properties[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JC::STATE] = json::String(JC::NONE);
    // 15.
    descriptor[JC::PROPERTIES] = properties;
    // The spare handling depends on the counted spares alone, not on the two allowed flags.
    descriptor[JC::PARAMETERS][JC::IS_ALLOWED_DHSP_SETTING] = dgops::transportModes(spares);
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace plugins
