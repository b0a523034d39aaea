// The PHY document (GET .../phys/{phy_id}) and the PHY list (GET .../phys),
// whose elements are those documents.
#include "plugins/phy/PhyConnectorsPlugin.h"

#include "plugins/model/PhyRecords.h"
#include "plugins/phy/PhyTexts.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

Status PhyConnectorsPlugin::getControllerPhyInfo(const RequestTarget& params, const json::Object& /*request*/,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes phys;
    // On false startAtPhy has already filled the reply, so only its status is left to return.
    if (!startAtPhy(params, reply, BadId::SchemaValidation, target, ctrlInfo, phys)) {
        return reply.status();
    }
    // The index is in range because startAtPhy checked it against these same bytes. The entries
    // are a temporary that lasts until the end of this statement, long enough for phyDocument to
    // copy what it needs.
    json::Object value = phyDocument(target, model::phyEntries(phys)[target.element]);
    const Status status = reply.success();
    response[JsonConstants::VALUE] = std::move(value);
    return status;
}

// Takes everything from `target` and `entry` and reads no record itself, so the PHY's own GET and
// the list give the same document for the same input.
json::Object PhyConnectorsPlugin::phyDocument(const Target& target, const model::PhyEntry& entry)
{
    json::Object value;
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(target.uri);
    value[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_PHY);
    json::Object& properties = value[JsonConstants::PROPERTIES];
    properties[JsonConstants::DISPLAY_ID] = json::String(std::to_string(target.element));
    properties[JsonConstants::PHY_ID] = json::UInt64(target.element);
    // The record entry says disabled and the document says enabled, hence the negation.
    properties[JsonConstants::IS_ENABLED] = json::Boolean(!entry.disabled);
    properties[JsonConstants::MAX_LNK_SPEED] = json::String(phy::linkSpeedText(entry.maxLinkSpeed));
    // A constant, not a value read from the entry.
    properties[JsonConstants::HEALTH] = healthOptimal();
    // Without an attachment the member is left out, so a client sees no port number instead of a
    // misleading 0.
    if (entry.attached) {
        properties[JsonConstants::SAS_PORT_NUMBER] = json::UInt64(entry.sasPortNumber);
    }
    const std::string controller = controllerUri(target);
    json::Object& uris = value[JsonConstants::URIS];
    uris[JsonConstants::CONTROLLER] = json::String(controller);
    uris[JsonConstants::LANE] = json::String(controller + "/" + JsonConstants::LANES);
    uris[JsonConstants::PHYSICAL_DEVICE] = json::String(controller + "/" + JsonConstants::PHYSICAL_DEVICES);
    // The connector link names one connector, so index 1 gives .../connectors/1, while the lane
    // and device links above name whole collections.
    uris[JsonConstants::CONNECTOR] = json::String(controller + "/" + JsonConstants::CONNECTORS + "/" +
                                                  std::to_string(entry.connectorIndex));
    uris[JsonConstants::OPERATIONS] = json::String(target.uri + "/" + JsonConstants::OPERATIONS);
    return value;
}

Status PhyConnectorsPlugin::getControllerPhys(const RequestTarget& params, const json::Object& /*request*/,
                                              json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes phys;
    // No element is passed because the path names none; the PHY record is read once here and
    // serves all the documents.
    if (!start(params, reply, true, std::nullopt, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getControllerPhyConnectionsInfo,
                    drovex::phyconnections::kSize, phys)) {
        return reply.status();
    }
    const std::vector<model::PhyEntry> entries = model::phyEntries(phys);
    std::vector<std::uint32_t> numbers;
    // A PHY's number is its index in the record, so three entries give 0, 1 and 2, and here
    // position and number agree.
    for (std::size_t n = 0; n < entries.size(); ++n) {
        numbers.push_back(static_cast<std::uint32_t>(n));
    }
    // The lambda may hold `entries` by reference because elementValues calls it only before it
    // returns. It returns true for each PHY, so none is left out when the documents are built in
    // place.
    json::Array values =
        elementValues(target, &PhyConnectorsPlugin::getControllerPhyInfo, numbers,
                      [&entries](const Target& element, std::size_t position, json::Object& value) {
                          value = phyDocument(element, entries[position]);
                          return true;
                      });
    // The count is the one the record gives through phyCount, not the size of the array.
    return answerList(reply, response, model::phyCount(phys), std::move(values));
}

} // namespace plugins
