/*
 * Writes the members that tell where an enclosure sits and which controller connectors lead to it.
 * writeConnection first learns the controller generation and, for BK, reads the SAS connectors; it
 * then chooses between the full set of members, a fixed location for the backplane, and nothing at
 * all. The full set comes from writeLocation, which hands portName to the connector text as a
 * callback, so the phy records are read only for ports that are really asked for. The context must
 * already hold the controller information and the enclosure device's drive record.
 */
#include "plugins/enclosure/EnclosureConnectionSection.h"

#include "plugins/enclosure/EnclosureLocation.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"

#include <cstring>

namespace plugins {
namespace enclosure {

namespace pd = drovex::pdinfo;

namespace {

const char* const GENERATION_BK = "BK";

// The name of the port that a phy of the enclosure device reaches.
std::string portName(const EnclosureDocumentContext& context, const PhyCapabilities& caps, std::uint8_t port)
{
    const _COMMAND_HELPER_INFO* table = context.table;
    const std::string& server = context.server;
    const std::string& session = context.session;
    Bytes phys(drovex::phyconnections::kSize, 0);
    if (table->getControllerPhyConnectionsInfo(context.controller.value(), phys.data(), server.c_str(),
                                               session.c_str()) != 0) {
        // Without phy connections there is nothing to walk, so the port gets an empty name and the
        // request goes on.
        return std::string();
    }
    Bytes sas(drovex::sasconnectors::kSize, 0);
    enclosure::PhyWalkInput input;
    if (table->getSASConnectors(context.controller.value(), sas.data(), server.c_str(), session.c_str()) ==
        0) {
        // Set only after a good read. When it stays null, the phy walk stops with an empty name at
        // the first phy that matches the port.
        input.sasConnectors = &sas;
    }
    // Deferred, because the partner device is needed only in multipath mode. The captures are
    // references to locals, so the callback must not outlive this call.
    input.partnerInfo = [&] {
        Bytes partner(pd::kSize, 0);
        const auto id = static_cast<std::uint16_t>(
            drovex::ConstRecord(context.pdInfo.data(), context.pdInfo.size()).get(pd::kEnclPartnerDeviceId));
        table->getPhysicalDeviceInfo(context.controller.value(), id, partner.data(), server.c_str(),
                                     session.c_str());
        return partner;
    };
    return enclosure::phyCountAndName(port, phys, input, caps, context.pdInfo, context.type);
}

void writeLocation(const EnclosureDocumentContext& context, const Bytes& connectors, json::Object& properties)
{
    const Bytes& pdInfo = context.pdInfo;
    const enclosure::PhyCapabilities caps = enclosure::phyCapabilities(context.ctrlInfo);
    const auto nameOfPort = [&](std::uint8_t port) { return portName(context, caps, port); };
    json::Array names;
    names.Insert(json::String(enclosure::connectorsText(pdInfo, caps, nameOfPort)));
    properties["connectors"] = names;
    json::Array states;
    for (const std::string& s : enclosure::connectionStatus(pdInfo)) {
        states.Insert(json::String(s));
    }
    properties["connectionStatus"] = states;
    properties["position"] = json::Number(pdInfo[pd::kEnclosurePosition.offset]);
    std::string location;
    // A location code without a text leaves the member out instead of writing an empty one.
    if (enclosure::enclosureLocationText(pdInfo, connectors, location)) {
        properties["location"] = json::String(location);
    }
}

} // namespace

int writeConnection(EnclosureDocumentContext& context, json::Object& properties)
{
    const _COMMAND_HELPER_INFO* table = context.table;
    // SAS connectors of a BK controller
    Bytes connectors(drovex::sasconnectors::kSize, 0);
    char generation[5] = {};
    const int genStatus = table->getControllerGenName(context.controller.value(), generation,
                                                      context.server.c_str(), context.session.c_str());
    const bool isBk = genStatus == 0 && std::strcmp(generation, GENERATION_BK) == 0;
    if (isBk) {
        const int status = table->getSASConnectors(context.controller.value(), connectors.data(),
                                                   context.server.c_str(), context.session.c_str());
        if (status != 0) {
            return status;
        }
    }
    // location members
    if (context.extended) {
        // A failed generation read ends only the extended form. In the standard form it merely
        // counts as not BK, and the members are still written.
        if (genStatus != 0) {
            return genStatus;
        }
        if (isBk) {
            writeLocation(context, connectors, properties);
        } else {
            utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist");
        }
    } else if (context.enclosure.value() == kBackplaneId) {
        properties["location"] = json::String("INTERNAL");
    } else {
        writeLocation(context, connectors, properties);
    }
    return 0;
}

} // namespace enclosure
} // namespace plugins
