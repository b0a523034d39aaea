// The health of a controller's energy pack, of its connectors and of the
// controller as a whole: its own conditions, its drives, its virtual drives
// and its energy pack.
#include "plugins/health/HealthStatusPluginNew.h"

#include "plugins/health/HealthFindings.h"
#include "plugins/model/EnergyPackReads.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/EnergyPack.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <algorithm>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;
using health::Finding;
using health::Level;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The finding of an energy pack's status record (BBUStatus).
Finding packFinding(const Bytes& status)
{
    const drovex::ConstRecord record(status.data(), status.size());
    return health::energyPackFinding(static_cast<std::uint8_t>(record.get(drovex::bbustatus::kType)),
                                     static_cast<std::uint32_t>(record.get(drovex::bbustatus::kStatusFlags)));
}

} // namespace

HealthStatusPluginNew::Status HealthStatusPluginNew::getEnergyPackHealthStatus(const Request& r,
                                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "controllerId = %1%") % r.controllerId;
    support::Reply reply(response);
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const char* server = r.serverId.c_str();
    const char* session = r.session.c_str();
    // 1. The controller must answer.
    Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    int status = r.table->getControllerInfo(r.controllerId, ctrlInfo.data(), server, session);
    if (status != 0) {
        return commandFailure(reply, r, status);
    }
    // 2-3. The pack's type and status word.
    Bytes pack(drovex::bbustatus::kSize, 0);
    if ((status = r.table->getBBUStatus(r.controllerId, pack.data(), server, session)) != 0) {
        return commandFailure(reply, r, status);
    }
    const Finding finding = packFinding(pack);
    // 4-7. The state, and the issue on request.
    if (finding.level == Level::None) {
        return reply.status();
    }
    health::HealthFindings findings;
    if (finding.key != nullptr && r.details) {
        findings.add(finding.level, formIssue(r, finding.key, {{r.uri, r.type}},
                                              parametersOf({std::to_string(r.controllerId)})));
    } else if (finding.level != Level::Optimal) {
        findings.addAll(finding.level, json::UnknownElement());
    }
    findings.write(response, r.details);
    return reply.status();
}

HealthStatusPluginNew::Status HealthStatusPluginNew::getConnectorHealthStatus(const Request& /*r*/,
                                                                              json::Object& /*response*/)
{
    LOG_FUNCTION_ENTRY();
    return HTTP::HTTP_SUCCESS_OK;
}

HealthStatusPluginNew::Status HealthStatusPluginNew::getControllerHealthStatus(const Request& r,
                                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    if (r.table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    const _COMMAND_HELPER_INFO& table = *r.table;
    const char* server = r.serverId.c_str();
    const char* session = r.session.c_str();
    const std::string controller = std::to_string(r.controllerId);
    health::HealthFindings findings;
    // 1. The controller information.
    Bytes info(drovex::ctrlinfo::kSize, 0);
    int status = table.getControllerInfo(r.controllerId, info.data(), server, session);
    if (status != 0) {
        return commandFailure(reply, r, status);
    }
    const drovex::ConstRecord ctrlInfo(info.data(), info.size());
    // 2. The controller's own conditions.
    const std::vector<std::pair<bool, const char*>> conditions = {
        {ctrlInfo.get(drovex::ctrlinfo::kMemUncorrectableErrorCount) != 0, "11"},
        {ctrlInfo.flag(drovex::ctrlinfo::kAdapterStatusSafeModeBoot), "10"},
        {ctrlInfo.flag(drovex::ctrlinfo::kAdapterStatusCacheIsPinned), "14"},
    };
    for (const auto& condition : conditions) {
        if (condition.first) {
            findings.add(Level::Critical,
                         formIssue(r, condition.second, {{r.uri, r.type}}, parametersOf({controller})));
        }
    }
    // 3. The drives, in list order.
    {
        PhysicalDeviceList drives(table, r.controllerId, r.serverId, r.session);
        if (drives.status() != 0) {
            return commandFailure(reply, r, drives.status());
        }
        for (const PhysicalDeviceList::Entry& entry : drives.entries()) {
            if ((status = addDriveFinding(r, entry.deviceId, r.uri, findings)) != 0) {
                return commandFailure(reply, r, status);
            }
        }
    }
    // 4. The virtual drives, when the controller has any.
    if (ctrlInfo.get(drovex::ctrlinfo::kMaxLds) != 0) {
        Bytes list(drovex::ldlist::kSize, 0);
        if ((status = table.getLogicalDriveList(r.controllerId, list.data(), server, session)) != 0) {
            return commandFailure(reply, r, status);
        }
        const drovex::ConstRecord lds(list.data(), list.size());
        const std::size_t count =
            std::min<std::size_t>(lds.get(drovex::ldlist::kCount), drovex::ldlist::kMaxEntries);
        for (std::size_t i = 0; i < count; ++i) {
            const auto target = static_cast<std::uint8_t>(lds.get(
                drovex::ldlist::kEntries + i * drovex::ldlist::kEntrySize + drovex::ldlist::kTargetId.offset,
                drovex::ldlist::kTargetId.width));
            if ((status = addVirtualDriveFinding(r, target, r.uri, findings)) != 0) {
                return commandFailure(reply, r, status);
            }
        }
    }
    // 5. The energy pack's own health, as its document states it.
    const bool packPresent = ctrlInfo.flag(drovex::ctrlinfo::kHwEnergyPack);
    utils::formatted_log_t(utils::DEBUG, "bkCtrlInfo.hwPresent.bbu:%1%") % packPresent;
    utils::formatted_log_t(utils::DEBUG, "requesting the energy pack for the controller id:%1%") %
        r.controllerId;
    if (packPresent) {
        addEnergyPackFinding(r, findings);
    }
    // 6. The result.
    findings.write(response, r.details);
    return reply.status();
}

void HealthStatusPluginNew::addEnergyPackFinding(const Request& r, health::HealthFindings& findings) const
{
    // The document answers only for a controller id it can read and when
    // every record it reads can be read; its health then comes from the
    // pack's status record, with the issue on request (the document always
    // asks for it) about the document's own URI.
    std::uint32_t controllerId = 0;
    if (!plugins::parseDecimalId(r.controllerText, 0xFFFF, controllerId)) {
        return;
    }
    energypack::EnergyPackRecords records;
    if (energypack::readEnergyPackRecords(*r.table, r.controllerId, r.serverId.c_str(), r.session.c_str(),
                                          records) != 0) {
        return;
    }
    const Finding finding = packFinding(records.status);
    if ((finding.level != Level::Critical && finding.level != Level::NeedAttention) ||
        finding.key == nullptr) {
        return;
    }
    const std::string uri = support::controllerUri(r.serverId, r.controllerText) + "/" + JC::ENERGYPACK;
    try {
        findings.add(finding.level, formIssue(r, finding.key, {{uri, JC::TYPE_ENERGYPACK}},
                                              parametersOf({std::to_string(r.controllerId)})));
    } catch (const json::Exception& error) {
        // The pack's own health request fails on it and the document carries
        // no state: the pack adds nothing.
        utils::formatted_log_t(utils::ERROR, "health-spec file incomplete: %1%") % error.what();
    }
}

} // namespace plugins
