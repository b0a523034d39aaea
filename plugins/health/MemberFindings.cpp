// The findings of one member of a controller or drive group: a drive by its
// firmware state, a virtual drive by its state.
#include "plugins/health/HealthStatusPluginNew.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;

namespace {

using Bytes = std::vector<std::uint8_t>;

} // namespace

// Returns 0 or the status of the failed read, in which case findings is unchanged and the caller
// decides whether to go on. r.table is used unchecked, so it must be set before the call.
int HealthStatusPluginNew::addDriveFinding(const Request& r, std::uint16_t device,
                                           const std::string& controllerUri,
                                           health::HealthFindings& findings) const
{
    Bytes pd(drovex::pdinfo::kSize, 0);
    const int status = r.table->getPhysicalDeviceInfo(r.controllerId, device, pd.data(), r.serverId.c_str(),
                                                      r.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "PD Info failed for pdId=%1% ") % device;
        return status;
    }
    const health::Finding finding = health::driveFinding(
        static_cast<std::uint16_t>(drovex::ConstRecord(pd.data(), pd.size()).get(drovex::pdinfo::kFwState)));
    // Without a key nothing is recorded, not even the level, and the call still returns 0. With
    // one, the issue is formed whatever r.details says.
    if (finding.key != nullptr) {
        const std::string id = std::to_string(device);
        // For device 8 on controller 0 the issue names the uri ending in "/physicalDevices/8" and
        // takes the parameters "0" and "8".
        findings.add(finding.level,
                     formIssue(r, finding.key,
                               {{controllerUri + "/physicalDevices/" + id, JC::TYPE_PHYSICALDEVICE}},
                               parametersOf({std::to_string(r.controllerId), id})));
    }
    return 0;
}

// Keeps the same contract as addDriveFinding: 0 or the failed status, findings untouched on
// failure, r.table set beforehand.
int HealthStatusPluginNew::addVirtualDriveFinding(const Request& r, std::uint8_t target,
                                                  const std::string& controllerUri,
                                                  health::HealthFindings& findings) const
{
    Bytes ld(drovex::ldinfo::kSize, 0);
    const int status = r.table->getLogicalDriveInfo(r.controllerId, target, ld.data(), r.serverId.c_str(),
                                                    r.session.c_str());
    if (status != 0) {
        // The cast makes the log show a number; an 8-bit value would be printed as a character.
        utils::formatted_log_t(utils::DEBUG, "LD Info failed for ldId=%1% ") % static_cast<unsigned>(target);
        return status;
    }
    const drovex::ConstRecord record(ld.data(), ld.size());
    // Tested before the state is looked at: a flagged record adds no finding whatever its state,
    // and counts as success.
    if (record.flag(drovex::ldinfo::kIsEpd)) {
        return 0;
    }
    const health::Finding finding =
        health::virtualDriveFinding(static_cast<std::uint8_t>(record.get(drovex::ldinfo::kState)));
    if (finding.key != nullptr) {
        // std::to_string takes the 8-bit target as an integer, so target 5 gives "5" and no cast
        // is needed here.
        const std::string id = std::to_string(target);
        findings.add(finding.level,
                     formIssue(r, finding.key,
                               {{controllerUri + "/virtualDrives/" + id, JC::TYPE_VIRTUALDRIVE}},
                               parametersOf({std::to_string(r.controllerId), id})));
    }
    return 0;
}

} // namespace plugins
