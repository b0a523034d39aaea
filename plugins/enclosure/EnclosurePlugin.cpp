// The enclosure document (GET .../enclosures/{enclosure_id}).
#include "plugins/enclosure/EnclosurePlugin.h"

#include "plugins/enclosure/EnclosureInventory.h"
#include "plugins/enclosure/EnclosureLocation.h"
#include "plugins/enclosure/EnclosureSensors.h"
#include "plugins/enclosure/ExtendedEnclosureList.h"
#include "plugins/health/HealthSpecHelper.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/EnclosureStatus.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;
namespace pd = drovex::pdinfo;

namespace {

const char* const ENCLOSURE_ID = "{enclosure_id}";
const char* const TYPE_ENCLOSURE = "ENCLOSURE";
const char* const GENERATION_BK = "BK";
// The backplane's fixed device id: always read from the standard list.
constexpr std::uint32_t kBackplaneId = 252;
// The unit serial number page holds at most this many serial bytes.
constexpr std::size_t kMaxPageSerial = 28;

using Bytes = std::vector<std::uint8_t>;

// The serial number of the unit serial number page, "N/A" when unreadable.
std::string pageSerialNumber(const _COMMAND_HELPER_INFO& table, std::uint32_t controller,
                             std::uint16_t device, const std::string& server, const std::string& session)
{
    Bytes reply(drovex::scsipage::kSize, 0);
    const int status = table.getPhysicalDeviceSerialNumber(controller, device, reply.data(), server.c_str(),
                                                           session.c_str());
    utils::formatted_log_t(utils::DEBUG, "nRetVal for VPDPage83:%1%") % status;
    if (status != 0 || reply[0] == 0) {
        return "N/A";
    }
    const std::size_t n =
        std::min<std::size_t>(reply[drovex::scsipage::kSerialLength.offset], kMaxPageSerial);
    std::string serial =
        drovex::ConstRecord(reply.data(), reply.size()).text(drovex::scsipage::kSerialText, n);
    serial.erase(std::remove_if(serial.begin(), serial.end(),
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }),
                 serial.end());
    return serial;
}

const json::Array& arrayOf(const json::Object& object, const char* name)
{
    static const json::Array empty;
    const auto it = object.Find(name);
    return it == object.end() ? empty : static_cast<const json::Array&>(it->element);
}

} // namespace

EnclosurePlugin::EnclosurePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EnclosurePlugin::initializePluginApis");
    bindRoutes(this, routes());
}

EnclosurePlugin::~EnclosurePlugin() = default;

const RouteTable<EnclosurePlugin>& EnclosurePlugin::routes()
{
    using http::RestApi;
    using P = EnclosurePlugin;
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/enclosures/{enclosure_id}",
         Access::Session, &P::getEnclosureInfo},
    };
    return table;
}

EnclosurePlugin::Status EnclosurePlugin::getEnclosureInfo(const ParameterMap& params,
                                                          const json::Object& /*request*/,
                                                          json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EnclosurePlugin::getEnclosureInfo");
    support::Reply reply(response);
    try {
        // 1-5. request checks
        const std::string uri = getHTTPCommand()->getRequestURI();
        std::string server;
        std::uint16_t controller = 0;
        std::uint32_t enclosure = 0;
        if (!support::readServerId(params, reply, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, server)) {
            return reply.status();
        }
        const std::string session = support::sessionIdText(*getHTTPCommand());
        if (!support::readControllerId(params, reply, controller) ||
            !support::readDecimalId(params, ENCLOSURE_ID, 0xFFFF, reply, HTTP::HTTP_CLIENT_ERROR_NOT_FOUND,
                                    enclosure)) {
            return reply.status();
        }
        const auto device = static_cast<std::uint16_t>(enclosure);
        // 6. command table
        const _COMMAND_HELPER_INFO* table = support::commandTable();
        if (table == nullptr) {
            return reply.repositoryNotInitialized();
        }
        const auto failed = [&](int status, Status http) {
            return support::answerCommandFailure(reply, *table, status, uri, http);
        };
        // 7-9. controller information and the list form
        Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
        int status = table->getControllerInfo(controller, ctrlInfo.data(), server.c_str(), session.c_str());
        if (status != 0) {
            return failed(status, HTTP::HTTP_SERVER_ERROR_INTERNAL);
        }
        const bool extended = drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size())
                                  .flag(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount) &&
                              enclosure != kBackplaneId;
        utils::formatted_log_t(utils::INFO, "supportExtEnclDrvCount::  = '%1%'") % extended;
        utils::formatted_log_t(utils::DEBUG, "nEnclId:%1%") % enclosure;

        // finding the enclosure
        Bytes list;
        std::size_t match = 0;
        std::size_t typeRecord = 0; // standard form: the last record of the id
        bool found = false;
        Bytes pdInfo(pd::kSize, 0);
        if (extended) {
            enclosure::ExtendedEnclosureList owned(*table, controller, server, session);
            if (owned.status() != 0) {
                return failed(owned.status(), HTTP::HTTP_SERVER_ERROR_INTERNAL);
            }
            list = owned.bytes();
            for (std::size_t offset : enclosure::extendedListElements(list)) {
                if (enclosure::extendedDeviceId(list, offset) == enclosure) {
                    match = offset;
                    found = true;
                    break;
                }
            }
        } else {
            list.assign(drovex::encllist::kSize, 0);
            status = table->getEnclosureList(controller, list.data(), server.c_str(), session.c_str());
            if (status != 0) {
                return failed(status, HTTP::HTTP_SERVER_ERROR_INTERNAL);
            }
            found = enclosure::lastListRecord(list, enclosure, typeRecord) &&
                    enclosure::findListRecord(list, enclosure, match);
        }
        status =
            table->getPhysicalDeviceInfo(controller, device, pdInfo.data(), server.c_str(), session.c_str());
        if (status != 0) {
            return failed(status, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
        }

        // building the document
        json::Object root;
        root[JC::SELF][JC::URI] = json::String(uri);
        json::Object properties;
        properties["displayId"] = json::String(support::pathValue(params, ENCLOSURE_ID));
        properties["deviceId"] = json::Number(enclosure);
        if (!found) {
            return reply.elementNotFoundAt(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, uri);
        }
        json::Object details;
        std::uint8_t type = 0;
        if (extended) {
            enclosure::extendedInventory(list, match, details);
            type = enclosure::extendedType(list, match);
        } else {
            enclosure::listInventory(list, match, details);
            type = enclosure::listType(list, typeRecord);
        }
        root[JC::SELF][JC::TYPE] = json::String(TYPE_ENCLOSURE);
        if (!extended) {
            properties["position"] = details["enclPosition"];
        }
        // 7. SAS connectors of a BK controller
        Bytes connectors(drovex::sasconnectors::kSize, 0);
        char generation[5] = {};
        const int genStatus =
            table->getControllerGenName(controller, generation, server.c_str(), session.c_str());
        const bool isBk = genStatus == 0 && std::strcmp(generation, GENERATION_BK) == 0;
        if (isBk) {
            status = table->getSASConnectors(controller, connectors.data(), server.c_str(), session.c_str());
            if (status != 0) {
                return failed(status, HTTP::HTTP_SERVER_ERROR_INTERNAL);
            }
        }
        // 8-9. location members
        const auto addLocation = [&] {
            const enclosure::PhyCapabilities caps = enclosure::phyCapabilities(ctrlInfo);
            const auto nameOfPort = [&](std::uint8_t port) {
                Bytes phys(drovex::phyconnections::kSize, 0);
                if (table->getControllerPhyConnectionsInfo(controller, phys.data(), server.c_str(),
                                                           session.c_str()) != 0) {
                    return std::string();
                }
                Bytes sas(drovex::sasconnectors::kSize, 0);
                enclosure::PhyWalkInput input;
                if (table->getSASConnectors(controller, sas.data(), server.c_str(), session.c_str()) == 0) {
                    input.sasConnectors = &sas;
                }
                input.partnerInfo = [&] {
                    Bytes partner(pd::kSize, 0);
                    const auto id = static_cast<std::uint16_t>(
                        drovex::ConstRecord(pdInfo.data(), pdInfo.size()).get(pd::kEnclPartnerDeviceId));
                    table->getPhysicalDeviceInfo(controller, id, partner.data(), server.c_str(),
                                                 session.c_str());
                    return partner;
                };
                return enclosure::phyCountAndName(port, phys, input, caps, pdInfo, type);
            };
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
            if (enclosure::enclosureLocationText(pdInfo, connectors, location)) {
                properties["location"] = json::String(location);
            }
        };
        if (extended) {
            if (genStatus != 0) {
                return failed(genStatus, HTTP::HTTP_SERVER_ERROR_INTERNAL);
            }
            if (isBk) {
                addLocation();
            } else {
                utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist");
            }
        } else if (enclosure == kBackplaneId) {
            properties["location"] = json::String("INTERNAL");
        } else {
            addLocation();
        }
        // 10-11. inquiry strings and serial number
        json::Object inquiry;
        enclosure::inquiryStrings(pdInfo, type, inquiry);
        properties["vendor"] = inquiry["vendorId"];
        properties["product"] = inquiry["enclosureModel"];
        properties["revision"] = inquiry["productRevLevel"];
        const std::string serial = static_cast<const json::String&>(inquiry["serialNumber"]).Value();
        utils::formatted_log_t(utils::DEBUG, "strSerialNumber:%1%") % serial;
        if (!serial.empty() || extended) {
            properties["serialNumber"] = json::String(serial);
        } else {
            properties["serialNumber"] =
                json::String(pageSerialNumber(*table, controller, device, server, session));
        }
        // 12-13. inventory, sensors, fans and power supplies
        properties["type"] = details["enclosureType"];
        properties["slotCount"] = details["slotCount"];
        properties["slotOffset"] = details["slotOffset"];
        Bytes statusExt(drovex::enclstatusext::kBufferSize, 0);
        Bytes statusPlain(drovex::enclstatus::kSize, 0);
        const bool extOk = table->getEnclosureStatusExt(controller, device, statusExt.data(), server.c_str(),
                                                        session.c_str()) == 0;
        const bool plainOk = table->getEnclosureStatus(controller, device, statusPlain.data(), server.c_str(),
                                                       session.c_str()) == 0;
        if (!plainOk) {
            utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist");
        }
        const json::Object sensors =
            enclosure::enclosureStatusObject(extOk ? &statusExt : nullptr, plainOk ? &statusPlain : nullptr);
        properties["tempSensorCount"] = details["tempSensorCount"];
        if (!arrayOf(sensors, "tempSensor").Empty()) {
            properties["temperatureSensors"] = arrayOf(sensors, "tempSensor");
        }
        const json::Array& voltages = arrayOf(sensors, "voltageSensors");
        properties["voltageSensorCount"] = json::Number(static_cast<double>(voltages.Size()));
        if (!voltages.Empty()) {
            properties["voltageSensors"] = voltages;
        }
        properties["powerSupplyCount"] = details["powerSupplyCount"];
        properties["powerSupplys"] = arrayOf(sensors, "powerSupply");
        properties["fanCount"] = details["fanCount"];
        if (!arrayOf(sensors, "fan").Empty()) {
            properties["fans"] = arrayOf(sensors, "fan");
        }
        properties["alarmCount"] = details["alarmCount"];
        properties["SIMCount"] = details["SIMCount"];
        // 14. disks in the enclosure
        const PhysicalDeviceList drives(*table, controller, server, session);
        properties["physicalDeviceCount"] =
            json::Number(drives.status() == 0 ? enclosure::disksInEnclosure(drives.entries(), enclosure) : 0);
        // 15. box and spin-up count
        json::Object box;
        if (type == drovex::kEnclSc) {
            box["displayId"] = json::String(std::to_string(pdInfo[pd::kBoxDisplayId.offset]));
            box["slotCount"] = json::Number(pdInfo[pd::kEnclosureSlotCount.offset]);
        }
        if (extended && type == drovex::kEnclSc) {
            properties["box"] = box;
        }
        properties["maxPhysicalDeviceCountSpinup60"] = details["maxPhysicalDeviceCountSpinup60"];
        if (!extended && type == drovex::kEnclSc) {
            properties["box"] = box;
        }
        // 16. health (a missing health-spec file or condition fails the request)
        json::Object spec;
        HealthSpecHelper().getHealthSpecByLocale("en-US", spec);
        properties["health"] = enclosure::enclosureHealth(
            static_cast<std::uint16_t>(drovex::ConstRecord(pdInfo.data(), pdInfo.size()).get(pd::kFwState)),
            spec, uri);
        // 17-19.
        properties["hostExposure"]["isExposed"] = json::Boolean(false);
        json::Object uris;
        uris["controllers"] = json::String(uri + "/controllers");
        uris["physicalDevices"] = json::String(uri + "/physicalDevices");
        uris[JC::OPERATIONS] = json::String(uri + "/" + JC::OPERATIONS);
        root[JC::PROPERTIES] = properties;
        root[JC::URIS] = uris;
        response[JC::VALUE] = root;
        return reply.success();
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "plugins::EnclosurePlugin::getEnclosureInfo failed: %1%") %
            error.what();
        return reply.failure(HTTP::HTTP_SERVER_ERROR_INTERNAL);
    }
}

} // namespace plugins
