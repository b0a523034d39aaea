// The SAS connectors of a controller: the connector list (GET .../connectors),
// a connector document (GET .../connectors/{connector_id}) and the PHY
// documents of a connector (GET .../connectors/{connector_id}/phys). The
// lists hold those documents.
#include "plugins/phy/PhyConnectorsPlugin.h"

#include "plugins/model/PhyRecords.h"
#include "plugins/phy/PhyTexts.h"
#include "plugins/support/ChildRequest.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

} // namespace

Status PhyConnectorsPlugin::getControllerConnectors(const RequestTarget& params,
                                                    const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes connectors;
    // The order matters: start fills `target`, whose command table the second condition uses, and
    // || keeps the read from running when start fails. On failure the answer is already in
    // `reply`.
    if (!start(params, reply, true, std::nullopt, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getSASConnectors, drovex::sasconnectors::kSize,
                    connectors)) {
        return reply.status();
    }
    const std::vector<model::ConnectorEntry> entries = model::connectorEntries(connectors);
    // A connector is addressed by its place in `entries`, the same index
    // getControllerConnectorInfo checks its path value against: three connectors give 0, 1 and 2.
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        numbers.push_back(static_cast<std::uint32_t>(i));
    }
    // A connector's GET reads the mux list before its connector: when that
    // read fails, no connector is listed.
    Bytes muxList;
    // Holds the outcome of the one mux read for the later positions. It starts as false, so the
    // callback relies on position 0 coming first; a connector handled before it would get no
    // document.
    bool muxListRead = false;
    json::Array values = elementValues(target, &PhyConnectorsPlugin::getControllerConnectorInfo, numbers,
                                       [&](const Target& element, std::size_t position, json::Object& value) {
                                           if (position == 0) {
                                               // recordRead gets no `reply`, unlike readRecord
                                               // above: a failure here leads to a list without
                                               // connectors instead of an error answer.
                                               muxListRead =
                                                   recordRead(target, target.table->getSasConfigMuxModeList,
                                                              drovex::muxlist::kSize, muxList);
                                           }
                                           if (muxListRead) {
                                               value = connectorDocument(element, entries[position], muxList);
                                           }
                                           return muxListRead;
                                       });
    // The count comes from the connector record, not from the number of values built, so it does
    // not drop when the mux read fails.
    return answerList(reply, response, model::connectorCount(connectors), std::move(values));
}

Status PhyConnectorsPlugin::getControllerConnectorInfo(const RequestTarget& params,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes muxList;
    Bytes connectors;
    // The mux list is read before the connectors and before the id is checked against them, so
    // with a failing mux read even an unknown connector id gets that read's error, not a not-found
    // answer.
    if (!start(params, reply, true, PathValue::Connector, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getSasConfigMuxModeList, drovex::muxlist::kSize, muxList) ||
        !readRecord(target, reply, target.table->getSASConnectors, drovex::sasconnectors::kSize,
                    connectors)) {
        return reply.status();
    }
    const std::vector<model::ConnectorEntry> entries = model::connectorEntries(connectors);
    // Ids count from 0: with two entries, 0 and 1 are found and 2 is not. The check must come
    // before entries[target.element], which does no range check.
    if (target.element >= entries.size()) {
        return reply.elementNotFoundAt(target.uri);
    }
    json::Object value = connectorDocument(target, entries[target.element], muxList);
    const Status status = reply.success();
    response[JsonConstants::VALUE] = std::move(value);
    return status;
}

// Both the list and the single GET build their value here, so a connector looks the same in
// either. `target` must be that of the connector itself, since its uri and elementText go into the
// links.
json::Object PhyConnectorsPlugin::connectorDocument(const Target& target, const model::ConnectorEntry& entry,
                                                    const Bytes& muxList)
{
    json::Object value;
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(target.uri);
    value[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_CONNECTOR);
    json::Object& properties = value[JsonConstants::PROPERTIES];
    properties[JsonConstants::DISPLAY_ID] = json::String(target.elementText);
    properties[JsonConstants::NAME] = json::String(entry.name);
    properties[JsonConstants::LOCATION] = json::String(phy::connectorLocationText(entry.location));
    // The entry's sasMuxIndex, not its place in the connector list, picks the mode from the mux
    // list.
    properties[JsonConstants::MUX_MODE] =
        json::String(phy::muxModeText(model::muxModeOf(muxList, entry.sasMuxIndex)));
    // Nothing from the connector entry goes into the health value.
    properties[JsonConstants::HEALTH] = healthOptimal();
    const std::string controller = controllerUri(target);
    const std::string connector = controller + "/" + JsonConstants::CONNECTORS + "/" + target.elementText;
    json::Object& uris = value[JsonConstants::URIS];
    uris[JsonConstants::CONTROLLER] = json::String(controller);
    uris[JsonConstants::PHYS] = json::String(connector + "/" + JsonConstants::PHYS);
    // No resource lists the drives of one connector: the link names the
    // controller's drives, as a PHY's and a lane's do.
    uris[JsonConstants::PHYSICAL_DEVICES] = json::String(controller + "/" + JsonConstants::PHYSICAL_DEVICES);
    return value;
}

Status PhyConnectorsPlugin::getControllerConnectorSpecificPhys(const RequestTarget& params,
                                                               const json::Object& /*request*/,
                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes connectors;
    Bytes phys;
    // Both records are read before the id is checked, so an unknown connector is reported as not
    // found only after the two reads succeed.
    if (!start(params, reply, true, PathValue::Connector, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getSASConnectors, drovex::sasconnectors::kSize,
                    connectors) ||
        !readRecord(target, reply, target.table->getControllerPhyConnectionsInfo,
                    drovex::phyconnections::kSize, phys)) {
        return reply.status();
    }
    const std::vector<model::ConnectorEntry> entries = model::connectorEntries(connectors);
    if (target.element >= entries.size()) {
        return reply.elementNotFoundAt(target.uri);
    }
    // The map is only logged; the choice of PHYs below goes by connectorIndex.
    utils::formatted_log_t(utils::DEBUG, "quadPhyMap of connector %1%: %2% %3%") % target.element %
        static_cast<int>(entries[target.element].quadPhyMap[0]) %
        static_cast<int>(entries[target.element].quadPhyMap[1]);

    // Each PHY as its own GET answers it: its path is made of this request's
    // server and controller texts, which that GET takes as they are.
    const std::vector<model::PhyEntry> phyList = model::phyEntries(phys);
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    json::Array values;
    for (std::size_t n = 0; n < phyList.size(); ++n) {
        // `n` counts the controller's PHYs, not those of this connector, so the skipped ones still
        // use up numbers. With connector indexes 0, 0, 1, 1, a request for connector 1 lists PHYs
        // 2 and 3 under those ids.
        if (phyList[n].connectorIndex != target.element) {
            continue;
        }
        const std::string path =
            support::childPath({JsonConstants::SERVERS, target.serverId, JsonConstants::CONTROLLERS,
                                target.controllerText, JsonConstants::PHYS, std::to_string(n)});
        values.Insert(
            phyDocument(elementTarget(target, prefix + path, static_cast<std::uint32_t>(n)), phyList[n]));
    }
    // This must stay a statement of its own: the order in which arguments are evaluated is not
    // fixed, so Size() beside std::move(values) could see an array already moved from. It counts
    // this connector's PHYs, not the whole record's.
    const std::size_t count = values.Size();
    return answerList(reply, response, count, std::move(values));
}

} // namespace plugins
