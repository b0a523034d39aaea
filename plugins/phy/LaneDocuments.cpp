// The PCIe lanes of a controller: the lane list (GET .../lanes), a lane
// document (GET .../lanes/{lane_id}) and the LANE-SPEED operation of a lane
// (GET and POST .../lanes/{lane_id}/operations/LANE-SPEED). A lane is found
// by the lane number its entry carries, never by the entry's position.
#include "plugins/phy/PhyConnectorsPlugin.h"

#include "plugins/model/PhyRecords.h"
#include "plugins/phy/PhyTexts.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <limits>

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

// The first entry of lane `number`, or null.
const model::LaneEntry* findLane(const std::vector<model::LaneEntry>& lanes, std::uint32_t number)
{
    for (const model::LaneEntry& lane : lanes) {
        if (lane.laneNumber == number) {
            // Points into the caller's vector, so the vector must outlive the pointer. With a
            // number listed twice, the first entry wins.
            return &lane;
        }
    }
    return nullptr;
}

} // namespace

Status PhyConnectorsPlugin::getControllerLanes(const RequestTarget& params, const json::Object& /*request*/,
                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes lanes;
    if (!start(params, reply, true, std::nullopt, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getLaneConnections, drovex::laneconnections::kSize, lanes)) {
        return reply.status();
    }
    // A lane's GET finds its lane by number: a number listed twice shows
    // the first lane of that number twice.
    const std::vector<model::LaneEntry> entries = model::laneEntries(lanes);
    // The numbers are the lanes' own, not positions: lanes numbered 8 and 9 give 8 and 9, the ids
    // getControllerLane looks for.
    std::vector<std::uint32_t> numbers;
    for (const model::LaneEntry& lane : entries) {
        numbers.push_back(lane.laneNumber);
    }
    json::Array values =
        elementValues(target, &PhyConnectorsPlugin::getControllerLane, numbers,
                      [&](const Target& element, std::size_t /*position*/, json::Object& value) {
                          // findLane cannot return null here as long as element.element is one of
                          // `numbers`, which were taken from these same entries; hence no check
                          // before the pointer is followed.
                          value = laneDocument(element, *findLane(entries, element.element));
                          return true;
                      });
    // The count is the one the lane record gives, not the size of `values`.
    return answerList(reply, response, model::laneCount(lanes), std::move(values));
}

Status PhyConnectorsPlugin::getControllerLane(const RequestTarget& params, const json::Object& /*request*/,
                                              json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes lanes;
    if (!start(params, reply, true, PathValue::Lane, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getLaneConnections, drovex::laneconnections::kSize, lanes)) {
        return reply.status();
    }
    const std::vector<model::LaneEntry> entries = model::laneEntries(lanes);
    // On a controller whose lanes are 8 and 9, id 0 is not found although an entry stands at
    // position 0. `lane` points into `entries`, which must stay alive until the document is built.
    const model::LaneEntry* lane = findLane(entries, target.element);
    if (lane == nullptr) {
        return reply.elementNotFoundAt(target.uri);
    }
    json::Object value = laneDocument(target, *lane);
    const Status status = reply.success();
    response[JsonConstants::VALUE] = std::move(value);
    return status;
}

// Shared by the list and the single GET. The ids shown come from the lane entry, while self and
// the operations link come from `target`, so the two must describe the same lane.
json::Object PhyConnectorsPlugin::laneDocument(const Target& target, const model::LaneEntry& lane)
{
    json::Object value;
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(target.uri);
    value[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_LANE_SPEED);
    json::Object& properties = value[JsonConstants::PROPERTIES];
    properties[JsonConstants::DISPLAY_ID] = json::String(std::to_string(lane.laneNumber));
    properties[JsonConstants::LANE_ID] = json::UInt64(lane.laneNumber);
    properties[JsonConstants::IS_ENABLED] = json::Boolean(!lane.disabled);
    properties[JsonConstants::PCIE_LINK_NUMBER] = json::UInt64(lane.pcieLinkNumber);
    std::string speed;
    // The property is left out when laneSpeedText has no text for the value, so a reader of the
    // document must not count on it being there.
    if (phy::laneSpeedText(lane.maxLaneSpeed, speed)) {
        properties[JsonConstants::MAX_LANE_SPEED] = json::String(speed);
    }
    properties[JsonConstants::HEALTH] = healthOptimal();
    const std::string controller = controllerUri(target);
    json::Object& uris = value[JsonConstants::URIS];
    // These three links lead to the controller's whole lists, not to the PHY, connector or drive
    // of this lane.
    uris[JsonConstants::PHY] = json::String(controller + "/" + JsonConstants::PHYS);
    uris[JsonConstants::CONNECTOR] = json::String(controller + "/" + JsonConstants::CONNECTORS);
    uris[JsonConstants::PHYSICAL_DEVICE] = json::String(controller + "/" + JsonConstants::PHYSICAL_DEVICES);
    uris[JsonConstants::OPERATIONS] =
        json::String(controller + "/" + JsonConstants::LANES + "/" + target.elementText + "/" +
                     JsonConstants::OPERATIONS + "/" + JsonConstants::TYPE_LANE_SPEED);
    uris[JsonConstants::CONTROLLER] = json::String(controller);
    return value;
}

Status PhyConnectorsPlugin::getControllerLaneOperation(const RequestTarget& params,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const bool fullAccess = params.access().full;
    Target target;
    Bytes ctrlInfo;
    Bytes lanes;
    if (!start(params, reply, true, PathValue::Lane, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getLaneConnections, drovex::laneconnections::kSize, lanes)) {
        return reply.status();
    }
    const drovex::ConstRecord controller(ctrlInfo.data(), ctrlInfo.size());
    // Two conditions count: the controller can set link speeds and the caller has full access.
    // When one is missing the descriptor is still returned, with `allowed` false.
    const bool allowed =
        controller.flag(drovex::ctrlinfo::kAdapterOperations2SupportSetLinkSpeed) && fullAccess;
    json::Object descriptor = speedDescriptor(target, JsonConstants::LANES, JsonConstants::TYPE_LANE_SPEED,
                                              JsonConstants::TYPE_LANE_SPEED, allowed);
    // Set before the loop so that a lane without supported speeds still has a parameters object,
    // an empty one.
    descriptor[JsonConstants::PARAMETERS] = json::Object();
    bool found = false;
    // The temporary vector lives until the loop ends. The loop stops at an entry of this number
    // that has supported speeds; one without them sets `found` but lets the search go on.
    for (const model::LaneEntry& lane : model::laneEntries(lanes)) {
        if (lane.laneNumber != target.element) {
            continue;
        }
        found = true;
        if (lane.supportedLaneSpeed != 0) {
            json::Array speeds;
            // supportedLaneSpeed decides just whether speeds are offered; the texts come from
            // settableLaneSpeeds, which is not told the lane or its value.
            for (const std::string& speed : phy::settableLaneSpeeds()) {
                speeds.Insert(json::String(speed));
            }
            descriptor[JsonConstants::PARAMETERS][JsonConstants::ALLOWED_MAX_LINK_SPEED] = speeds;
            break;
        }
    }
    // The descriptor was built before the lane was known to exist; for an unknown lane it is
    // dropped here.
    if (!found) {
        return reply.elementNotFoundAt(target.uri);
    }
    json::Array values;
    values.Insert(descriptor);
    const std::size_t count = values.Size();
    return answerList(reply, response, count, std::move(values));
}

// Each check answers and returns by itself, and setLaneSpeed comes last, so a refused request
// changes no speed. The order also decides which error is seen when several apply: an unknown lane
// is reported before a speed text that cannot be set.
Status PhyConnectorsPlugin::setControllerLaneOperation(const RequestTarget& params,
                                                       const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes lanes;
    if (!start(params, reply, false, PathValue::Lane, BadId::SchemaValidation, target, ctrlInfo)) {
        return reply.status();
    }
    // The body is checked before the lane record is read, so a refused body costs no lane command.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    if (!readRecord(target, reply, target.table->getLaneConnections, drovex::laneconnections::kSize, lanes)) {
        return reply.status();
    }
    const std::vector<model::LaneEntry> entries = model::laneEntries(lanes);
    const model::LaneEntry* lane = findLane(entries, target.element);
    if (lane == nullptr) {
        return reply.elementNotFoundAt(target.uri);
    }
    // What the descriptor offers now: the change where the controller
    // supports it, on a lane that lists the speeds it supports.
    const drovex::ConstRecord controller(ctrlInfo.data(), ctrlInfo.size());
    if (!controller.flag(drovex::ctrlinfo::kAdapterOperations2SupportSetLinkSpeed) ||
        lane->supportedLaneSpeed == 0) {
        return reply.stateDoesNotSupportOperationAt(target.uri);
    }
    std::uint8_t code = 0;
    // The text from the body is turned into the command's code; a text without one ends the
    // request here, so the initial 0 of `code` is not sent in its place.
    if (!phy::settableLaneSpeedCode(
            support::textAt(request, JsonConstants::PARAMETERS, JsonConstants::MAX_LANE_SPEED), code)) {
        return reply.operationNotAllowed();
    }
    // The command names the lane in one byte: a lane above 255 cannot be
    // named without naming another one.
    if (target.element > std::numeric_limits<std::uint8_t>::max()) {
        // The cast below would turn lane 256 into 0 and 257 into 1, changing a different lane.
        utils::formatted_log_t(utils::ERROR, "lane %1% cannot be named by the lane-speed command") %
            target.element;
        return reply.operationNotAllowed();
    }
    const int result =
        target.table->setLaneSpeed(target.controllerId, static_cast<std::uint8_t>(target.element), code,
                                   target.serverId.c_str(), target.session.c_str());
    if (result != drovex::kStatusDoneAfterReboot) {
        // Any other status, 0 included, is a failure of this command.
        return support::answerCommandFailure(reply, *target.table, result, target.uri);
    }
    // Both answers report success. For a server other than the local one the reboot status goes
    // along with the logout hint.
    return isLocalServer(target.serverId) ? reply.success()
                                          : reply.successWithLogoutHint(drovex::kStatusDoneAfterReboot);
}

} // namespace plugins
