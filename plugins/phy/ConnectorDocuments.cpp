// The SAS connectors of a controller: the connector list (GET .../connectors),
// a connector document (GET .../connectors/{connector_id}) and the PHY
// documents of a connector (GET .../connectors/{connector_id}/phys). The
// lists are the documents of their child requests.
#include "plugins/phy/PhyConnectorsPlugin.h"

#include "plugins/model/PhyRecords.h"
#include "plugins/phy/PhyTexts.h"
#include "plugins/support/ChildRequest.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;
using HTTP = http::HTTPCommand;

namespace {

const char* const CONNECTOR_ID = "{connector_id}";

} // namespace

Status PhyConnectorsPlugin::getControllerConnectors(const RequestTarget& params,
                                                    const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    Bytes ctrlInfo;
    Bytes connectors;
    if (!start(params, reply, true, "", BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getSASConnectors, drovex::sasconnectors::kSize,
                    connectors)) {
        return reply.status();
    }
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < phy::connectorEntries(connectors).size(); ++i) {
        ids.push_back(std::to_string(i));
    }
    return answerList(reply, response, phy::connectorCount(connectors), childValues(ids));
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
    if (!start(params, reply, true, CONNECTOR_ID, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getSasConfigMuxModeList, drovex::muxlist::kSize, muxList) ||
        !readRecord(target, reply, target.table->getSASConnectors, drovex::sasconnectors::kSize,
                    connectors)) {
        return reply.status();
    }
    const std::vector<phy::ConnectorEntry> entries = phy::connectorEntries(connectors);
    if (target.element >= entries.size()) {
        return reply.elementNotFoundAt(target.uri);
    }
    const phy::ConnectorEntry& entry = entries[target.element];

    json::Object value;
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(target.uri);
    value[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_CONNECTOR);
    json::Object& properties = value[JsonConstants::PROPERTIES];
    properties[JsonConstants::DISPLAY_ID] = json::String(target.elementText);
    properties[JsonConstants::NAME] = json::String(entry.name);
    properties[JsonConstants::LOCATION] = json::String(phy::connectorLocationText(entry.location));
    properties[JsonConstants::MUX_MODE] =
        json::String(phy::muxModeText(phy::muxModeOf(muxList, entry.sasMuxIndex)));
    properties[JsonConstants::HEALTH] = healthOptimal();
    const std::string controller = controllerUri(target);
    const std::string connector = controller + "/" + JsonConstants::CONNECTORS + "/" + target.elementText;
    json::Object& uris = value[JsonConstants::URIS];
    uris[JsonConstants::CONTROLLER] = json::String(controller);
    uris[JsonConstants::PHYS] = json::String(connector + "/" + JsonConstants::PHYS);
    uris[JsonConstants::PHYSICAL_DEVICES] = json::String(connector + "/" + JsonConstants::PHYSICAL_DEVICES);
    const Status status = reply.success();
    response[JsonConstants::VALUE] = value;
    return status;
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
    if (!start(params, reply, true, CONNECTOR_ID, BadId::SchemaValidation, target, ctrlInfo) ||
        !readRecord(target, reply, target.table->getSASConnectors, drovex::sasconnectors::kSize,
                    connectors) ||
        !readRecord(target, reply, target.table->getControllerPhyConnectionsInfo,
                    drovex::phyconnections::kSize, phys)) {
        return reply.status();
    }
    const std::vector<phy::ConnectorEntry> entries = phy::connectorEntries(connectors);
    if (target.element >= entries.size()) {
        return reply.elementNotFoundAt(target.uri);
    }
    utils::formatted_log_t(utils::DEBUG, "quadPhyMap of connector %1%: %2% %3%") % target.element %
        static_cast<int>(entries[target.element].quadPhyMap[0]) %
        static_cast<int>(entries[target.element].quadPhyMap[1]);

    const std::vector<phy::PhyEntry> phyList = phy::phyEntries(phys);
    json::Array values;
    for (std::size_t n = 0; n < phyList.size(); ++n) {
        if (phyList[n].connectorIndex != target.element) {
            continue;
        }
        json::Object child;
        const std::string path =
            support::childPath({JsonConstants::SERVERS, target.serverId, JsonConstants::CONTROLLERS,
                                target.controllerText, JsonConstants::PHYS, std::to_string(n)});
        if (support::getChild(*this, path, json::Object(), child) != HTTP::HTTP_SUCCESS_OK) {
            continue;
        }
        const auto document = child.Find(JsonConstants::VALUE);
        if (document == child.end() || !document->element.Is<json::Object>()) {
            continue;
        }
        const json::Object& phyValue = document->element.CastTo<json::Object>();
        json::Object element;
        for (const char* member : {JsonConstants::SELF, JsonConstants::PROPERTIES, JsonConstants::URIS}) {
            const auto found = phyValue.Find(member);
            if (found != phyValue.end()) {
                element[member] = found->element;
            }
        }
        values.Insert(element);
    }
    return answerList(reply, response, values.Size(), values);
}

} // namespace plugins
