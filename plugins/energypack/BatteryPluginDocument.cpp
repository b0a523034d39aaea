// GET /servers/{server_id}/controllers/{controller_id}/energypack: the energy
// pack document. The records are read in a fixed order (controller
// information, status, FRU texts, design and mode list, VPD, health, TTY
// state, capacity, properties); any failing read answers at once and nothing
// read before it goes into the answer.
#include "plugins/energypack/BatteryPlugin.h"

#include "plugins/energypack/EnergyPackDocument.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PathValues.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EnergyPack.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cstring>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const HEALTH_RESOURCE = "health";

// The mode list that slot 147 allocates, released through slot 148 on every
// path once the pointer is set, failures included.
class ModeList {
public:
    explicit ModeList(const _COMMAND_HELPER_INFO& table) : m_table(table) {}
    ~ModeList()
    {
        if (m_list != nullptr) {
            m_table.freeBBUModes(m_list);
        }
    }
    ModeList(const ModeList&) = delete;
    ModeList& operator=(const ModeList&) = delete;

    void** address() { return &m_list; }

    // The count and its entries: the repository hands back a block that
    // holds every entry its count names.
    energypack::Bytes bytes() const
    {
        if (m_list == nullptr) {
            return {};
        }
        const drovex::ConstRecord head(m_list, drovex::bbumodes::kEntries);
        const std::size_t size =
            drovex::bbumodes::kEntries +
            std::size_t{head.u32(drovex::bbumodes::kCount.offset)} * drovex::bbumodes::kEntrySize;
        const auto* begin = static_cast<const std::uint8_t*>(m_list);
        return energypack::Bytes(begin, begin + size);
    }

private:
    const _COMMAND_HELPER_INFO& m_table;
    void* m_list = nullptr;
};

} // namespace

BatteryPlugin::Status BatteryPlugin::getEnergyPackInfo(const ParameterMap& params,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::BatteryPlugin::getEnergyPackInfo");
    support::Reply reply(response);
    try {
        // 1-2. Template values, then the command table.
        Target target;
        readRequest(params, target);
        utils::formatted_log_t(utils::DEBUG, "controllerId = %1%") % target.controllerText;
        if (!support::readServerId(params, reply, HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, target.serverId) ||
            !support::readControllerId(params, reply, target.controllerId) || !reachTable(reply, target)) {
            return reply.status();
        }
        const _COMMAND_HELPER_INFO& table = *target.table;
        const std::uint16_t controller = target.controllerId;
        const char* server = target.serverId.c_str();
        const char* session = target.session.c_str();
        // 3. An energy pack must be present.
        int status = 0;
        if (!energyPackPresent(target, status)) {
            return status != 0 ? commandFailure(reply, target, status)
                               : reply.elementNotFoundAt(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST, target.uri);
        }
        energypack::EnergyPackRecords records;
        // 5. Status: the pack type decides the reads below.
        records.status.assign(drovex::bbustatus::kSize, 0);
        if ((status = table.getBBUStatus(controller, records.status.data(), server, session)) != 0) {
            return commandFailure(reply, target, status);
        }
        const std::uint8_t type = records.status[drovex::bbustatus::kType.offset];
        const bool capacitorModule = type == drovex::bbustatus::kTypeCapacitorModule;
        // 6. FRU texts.
        records.mfcMfg2.assign(drovex::mfcmfg2::kSize, 0);
        if ((status = table.getMfcMfg2(controller, records.mfcMfg2.data(), server, session)) != 0) {
            return commandFailure(reply, target, status);
        }
        // 7. Design, then the mode list of a battery pack.
        records.design.assign(drovex::bbudesign::kSize, 0);
        ModeList modes(table);
        status = table.getBBUDesignInfo(controller, records.design.data(), server, session);
        const int modesStatus =
            capacitorModule ? 0 : table.getBBUModes(controller, modes.address(), server, session);
        if (status != 0) {
            return commandFailure(reply, target, status);
        }
        if (modesStatus != 0) {
            return commandFailure(reply, target, modesStatus);
        }
        records.modes = modes.bytes();
        // 8. Vital product data, index by index.
        for (std::uint8_t index : energypack::vpdIndexes(type)) {
            energypack::Bytes vpd(drovex::bbuvpd::kSize, 0);
            if ((status = table.getBBUVpdInfo(controller, vpd.data(), index, 0, server, session)) != 0) {
                return commandFailure(reply, target, status);
            }
            records.vpd.emplace_back(index, vpd);
        }
        // 9. The health resource's answer, whatever it is.
        json::Object healthRequest;
        healthRequest[JC::URI] = json::String(target.uri);
        healthRequest[JC::TYPE] = json::String(JC::TYPE_ENERGYPACK);
        healthRequest[JC::DETAILS] = json::Boolean(true);
        json::Object health;
        support::forwardChild(*this, http::RestApi::POST,
                              support::childPath({"servers", target.serverId, "controllers",
                                                  target.controllerText, HEALTH_RESOURCE}),
                              healthRequest, health);
        // 10. TTY log state.
        records.tty.assign(drovex::bbuttystate::kSize, 0);
        if ((status = table.getBBUTtyState(controller, records.tty.data(), server, session)) != 0) {
            return commandFailure(reply, target, status);
        }
        // 11. Capacity of a battery pack (all zero for the capacitor module).
        records.capacity.assign(drovex::bbucapacity::kSize, 0);
        if (!capacitorModule &&
            (status = table.getBBUCapacity(controller, records.capacity.data(), server, session)) != 0) {
            return commandFailure(reply, target, status);
        }
        // 12. Learn settings.
        records.properties.assign(drovex::bbuproperties::kSize, 0);
        if ((status = table.getBBUProperties(controller, records.properties.data(), server, session)) != 0) {
            return commandFailure(reply, target, status);
        }
        // 4, 13-14. The document.
        json::Object value;
        value[JC::SELF][JC::URI] = json::String(target.uri);
        value[JC::SELF][JC::TYPE] = json::String(JC::TYPE_ENERGYPACK);
        value[JC::PROPERTIES] = energypack::energyPackProperties(records, health);
        value[JC::URIS][JC::OPERATIONS] = json::String(target.uri + "/operations/" + JC::TYPE_LEARN);
        value[JC::URIS][JC::CONTROLLER] =
            json::String(support::controllerUri(target.serverId, target.controllerText));
        reply.success();
        response[JC::VALUE] = value;
        return reply.status();
    } catch (...) {
        utils::formatted_log_t(utils::ERROR, "plugins::BatteryPlugin::getEnergyPackInfo failed");
        return reply.failure(HTTP::HTTP_SERVER_ERROR_INTERNAL);
    }
}

} // namespace plugins
