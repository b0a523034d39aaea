// What the issues of the health resource name besides the element: the
// member drives of a virtual drive that are not OPTIMAL, and the connector
// text of a drive.
#include "plugins/health/HealthStatusPluginNew.h"

#include "plugins/support/ChildRequest.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"

#include <algorithm>
#include <cstring>

namespace plugins {

using JC = constants::JsonConstants;

namespace {

const char* const BK_GENERATION = "BK";
const char* const NO_CONNECTOR = "-:-";

// The text of a member path of a document; empty when any step is missing
// or no text.
std::string textAt(const json::UnknownElement& element, std::initializer_list<const char*> path)
{
    const json::UnknownElement* at = &element;
    for (const char* name : path) {
        if (!at->Is<json::Object>()) {
            return std::string();
        }
        const json::Object& object = at->CastTo<json::Object>();
        const auto member = object.Find(name);
        if (member == object.end()) {
            return std::string();
        }
        at = &member->element;
    }
    return at->Is<json::String>() ? at->CastTo<json::String>().Value() : std::string();
}

std::string controllerPath(const std::string& serverId, const std::string& controllerText)
{
    return support::childPath({"servers", serverId, "controllers", controllerText});
}

} // namespace

void HealthStatusPluginNew::getAffectedPdsUriList(const Request& r, const std::string& drivePart,
                                                  std::string& stateText,
                                                  std::vector<health::AffectedElement>& drives) const
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::HealthStatusPluginNew::getAffectedPdsUriList");
    const std::string path =
        controllerPath(r.serverId, r.controllerText) + "/virtualDrives/" + drivePart + "/physicalDevices";
    json::Object answer;
    if (support::getChild(*this, path, json::Object(), answer) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        json::UnknownElement whole(answer);
        std::string message;
        if (answer.Find(JC::STATUS) != answer.end() && whole[JC::STATUS].Is<json::Array>() &&
            whole[JC::STATUS].CastTo<json::Array>().Size() != 0) {
            message = textAt(whole[JC::STATUS].CastTo<json::Array>()[0], {JC::MESSAGE});
        }
        throw utils::PluginException(__FILE__, __LINE__, message, 1);
    }
    const auto values = answer.Find(JC::VALUE_S);
    if (values == answer.end() || !values->element.Is<json::Array>()) {
        return;
    }
    for (const json::UnknownElement& drive : values->element.CastTo<json::Array>()) {
        if (!drive.Is<json::Object>()) {
            continue; // a null element
        }
        if (textAt(drive, {JC::PROPERTIES, JC::HEALTH, JC::STATE}) == JC::HEALTH_OPTIMAL) {
            continue;
        }
        drives.emplace_back(textAt(drive, {JC::SELF, JC::URI}), textAt(drive, {JC::SELF, JC::TYPE}));
        stateText = textAt(drive, {JC::PROPERTIES, JC::STATE});
    }
}

std::string HealthStatusPluginNew::getPhysicalDiskConnector(const Request& r, const std::uint8_t* pdInfo)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::HealthStatusPluginNew::getPhysicalDiskConnector");
    const drovex::ConstRecord drive(pdInfo, drovex::pdinfo::kSize);
    std::string names = NO_CONNECTOR;
    char generation[8] = {0};
    const int family =
        r.table->getControllerGenName(r.controllerId, generation, r.serverId.c_str(), r.session.c_str());
    generation[sizeof generation - 1] = '\0';
    if (family != 0 || std::strcmp(generation, BK_GENERATION) != 0) {
        utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist");
    } else {
        std::vector<std::uint8_t> list(drovex::sasconnectors::kSize, 0);
        if (r.table->getSASConnectors(r.controllerId, list.data(), r.serverId.c_str(), r.session.c_str()) ==
            0) {
            const drovex::ConstRecord connectors(list.data(), list.size());
            const std::size_t valid = std::min<std::size_t>(connectors.get(drovex::sasconnectors::kCount),
                                                            drovex::sasconnectors::kCapacity);
            // The name of a connector the list holds; the empty name otherwise.
            auto name = [&](std::size_t index) {
                if (index >= valid) {
                    return std::string();
                }
                const std::size_t entry =
                    drovex::sasconnectors::kEntries + index * drovex::sasconnectors::kEntrySize;
                return connectors.text(entry + drovex::sasconnectors::kName.offset,
                                       drovex::sasconnectors::kName.width);
            };
            if (drive.get(drovex::pdinfo::kEnclPartnerDeviceId) != drovex::pdlist::kNoEnclosure) {
                names = name(0) + " & " + name(1);
            } else {
                std::size_t index = drive.get(drovex::pdinfo::kConnectorIndex0);
                if (index == 0xFF) {
                    index = drive.get(drovex::pdinfo::kConnectorIndex1);
                }
                names = name(index);
            }
        }
    }
    return names + ":" + std::to_string(drive.get(drovex::pdinfo::kSlotNumber)) + ":" +
           std::to_string(drive.get(drovex::pdinfo::kDeviceId));
}

} // namespace plugins
