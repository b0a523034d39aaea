// The LINK-SPEED operation of a PHY (GET and POST
// .../phys/{phy_id}/operations/LINK-SPEED) and the PHY's operations list
// (GET .../phys/{phy_id}/operations), which holds the LINK-SPEED descriptor.
#include "plugins/phy/PhyConnectorsPlugin.h"

#include "plugins/model/PhyRecords.h"
#include "plugins/phy/PhyTexts.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

} // namespace

Status PhyConnectorsPlugin::getControllerPhyLinkSpeed(const RequestTarget& params,
                                                      const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes phys;
    // The PHY record serves only to check the PHY number here; the descriptor is made from the
    // controller record.
    if (!startAtPhy(params, reply, BadId::SchemaValidation, target, ctrlInfo, phys)) {
        return reply.status();
    }
    json::Object value = linkSpeedDescriptor(target, ctrlInfo);
    const Status status = reply.success();
    response[JsonConstants::VALUE] = std::move(value);
    return status;
}

// Also used by getControllerSpecificPhyOperations, so `target` must carry the URI of the
// LINK-SPEED operation itself, which becomes the "self" link.
json::Object PhyConnectorsPlugin::linkSpeedDescriptor(const Target& target, const Bytes& ctrlInfo) const
{
    const drovex::ConstRecord controller(ctrlInfo.data(), ctrlInfo.size());
    // Both conditions must hold: the controller supports the change and the session has full
    // access. A session without it still gets the list of speeds, with the action shown as not
    // allowed.
    const bool allowed =
        controller.flag(drovex::ctrlinfo::kAdapterOperations2SupportSetLinkSpeed) && target.fullAccess;
    json::Object value = speedDescriptor(target, JsonConstants::PHYS, JsonConstants::TYPE_PHY,
                                         JsonConstants::TYPE_LINK_SPEED, allowed);
    json::Array speeds;
    // The speeds follow from the device interface byte of the controller record. The POST takes
    // its list from the same byte, so it accepts what is offered here.
    for (const std::string& speed :
         phy::allowedLinkSpeeds(controller.u8(drovex::ctrlinfo::kDeviceInterfaceSpi.offset))) {
        speeds.Insert(json::String(speed));
    }
    value[JsonConstants::PARAMETERS][JsonConstants::ALLOWED_MAX_LINK_SPEED] = speeds;
    return value;
}

// Does the steps of startAtPhy one by one so that the body check can stand between them. The order
// decides which error a request with several faults gets: controller, body, PHY number, controller
// support, offered speed, and last the command itself.
Status PhyConnectorsPlugin::setControllerPhyLinkSpeed(const RequestTarget& params,
                                                      const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes phys;
    // The false leaves out the check for an empty server id, unlike in the GET handlers of this
    // operation.
    if (!start(params, reply, false, PathValue::Phy, BadId::SchemaValidation, target, ctrlInfo)) {
        return reply.status();
    }
    // Stands before the PHY record is read, so a body that breaks its declared form is answered
    // even when the PHY number is out of range too.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    if (!readRecord(target, reply, target.table->getControllerPhyConnectionsInfo,
                    drovex::phyconnections::kSize, phys)) {
        return reply.status();
    }
    // The same range check as in startAtPhy; the narrowing of the number to one byte further down
    // depends on it.
    if (target.element >= model::phyEntries(phys).size()) {
        return reply.elementNotFoundAt(target.uri);
    }
    // What the descriptor offers now: the change where the controller
    // supports it, to the speeds of its device interface.
    const drovex::ConstRecord controller(ctrlInfo.data(), ctrlInfo.size());
    // The same flag the descriptor tests. Full access is not tested again here because the POST
    // row in routes() already asks for Access::Full.
    if (!controller.flag(drovex::ctrlinfo::kAdapterOperations2SupportSetLinkSpeed)) {
        return reply.stateDoesNotSupportOperationAt(target.uri);
    }
    const support::MemberRule offered =
        support::oneOf(support::parameterPath(JsonConstants::MAX_LNK_SPEED),
                       phy::allowedLinkSpeeds(controller.u8(drovex::ctrlinfo::kDeviceInterfaceSpi.offset)));
    // A speed outside the list, such as one this device interface does not have, is answered as an
    // operation that is not allowed, and nothing is sent to the controller.
    if (!support::keepsOffer(request, offered, &support::Reply::operationNotAllowed, *getHTTPCommand(),
                             reply)) {
        return reply.status();
    }
    std::uint8_t code = 0;
    // The command takes a code and not the text. A text without a code gets the same answer as one
    // that is not offered, so the initial 0 is never sent in its place.
    if (!phy::linkSpeedCode(support::textAt(request, JsonConstants::PARAMETERS, JsonConstants::MAX_LNK_SPEED),
                            code)) {
        return reply.operationNotAllowed();
    }
    // PHY numbers are below the record's room of 24, so the one-byte argument names this PHY.
    const int result = target.table->setControllerPhyLinkSpeed(
        target.controllerId, static_cast<std::uint8_t>(target.element), code, target.serverId.c_str(),
        target.session.c_str());
    // Any status but zero is a failure and is answered as failed record reads are.
    if (result != 0) {
        return support::answerCommandFailure(reply, *target.table, result, target.uri);
    }
    // For server "0" or this host's own identifier the answer is a plain success; for any other
    // server it carries the logout hint.
    return isLocalServer(target.serverId) ? reply.success() : reply.successWithLogoutHint(0);
}

Status PhyConnectorsPlugin::getControllerSpecificPhyOperations(const RequestTarget& params,
                                                               const json::Object& /*request*/,
                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes phys;
    // A bad identifier is answered as an invalid element here, while the LINK-SPEED GET answers it
    // as a schema validation error.
    if (!startAtPhy(params, reply, BadId::InvalidElement, target, ctrlInfo, phys)) {
        return reply.status();
    }
    // The descriptor as its own GET answers it: its path is made of this
    // request's server and controller texts, which that GET takes as they
    // are, and it reads the records this request read.
    const std::string path =
        support::childPath({JsonConstants::SERVERS, target.serverId, JsonConstants::CONTROLLERS,
                            target.controllerText, JsonConstants::PHYS, std::to_string(target.element),
                            JsonConstants::OPERATIONS, JsonConstants::TYPE_LINK_SPEED});
    json::Array values;
    // The target gets the operation's own URI; with the URI of this request, "self" would name the
    // operations list. For PHY 3 it ends in /phys/3/operations/LINK-SPEED.
    values.Insert(linkSpeedDescriptor(
        elementTarget(target, utils::Preferences::get_instance()->get_uri_prefix() + path, target.element),
        ctrlInfo));
    // Taken before the array is moved: the order in which arguments are evaluated is not fixed, so
    // a Size() call beside the move could see an emptied array.
    const std::size_t count = values.Size();
    return answerList(reply, response, count, std::move(values));
}

} // namespace plugins
