/*
 * Selects the drives that may go into a drive group and tells whether a set of drives is wholly
 * FDE capable. candidateDeviceIds completes the caller's rules with the controller's mixing flags,
 * walks the device list, reads the record of each disk and lets isCandidate decide.
 * filterUnconfiguredPDs runs that selection and turns the ids into URIs. Table, controller id,
 * server and session come in through ControllerAccess, and nothing is kept between calls.
 */
#include "plugins/drivegroupoperations/CandidateDrives.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/support/PhysicalDeviceList.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace dgops {

namespace {

namespace pd = drovex::pdinfo;

constexpr std::uint64_t kUnconfiguredGood = 0;
constexpr std::uint64_t kRotational = 0;
constexpr std::uint64_t kSsd = 1;
constexpr std::uint64_t kSas = 2;
constexpr std::uint64_t kSata = 3;
constexpr std::uint8_t kDiskDevice = 0;
constexpr std::uint8_t kEncryptionNone = 0;
constexpr std::uint8_t kEncryptionFde = 1;
constexpr std::uint8_t kEncryptionController = 2;

// Maps the requested encryption to the one drive flag it needs. With kEncryptionNone a drive
// without FDE passes unless fdeOnly is set; a type outside the three named ones sets no condition.
bool encryptionFits(const drovex::ConstRecord& d, const CandidateRules& rules)
{
    switch (rules.encryptionType) {
    case kEncryptionFde:
        return d.flag(pd::kFdeCapable);
    case kEncryptionNone:
        return !rules.fdeOnly || d.flag(pd::kFdeCapable);
    case kEncryptionController:
        return d.flag(pd::kSecuritySecured);
    default:
        return true;
    }
}

// The record is returned even when the command fails, so callers must test `status` first. A
// zeroed record is no harmless default: its firmware state would equal kUnconfiguredGood and its
// media type kRotational.
std::vector<std::uint8_t> readDrive(const ControllerAccess& c, std::uint16_t deviceId, int& status)
{
    std::vector<std::uint8_t> record(pd::kSize, 0);
    status = c.table.getPhysicalDeviceInfo(c.controllerId, deviceId, record.data(), c.serverId.c_str(),
                                           c.session.c_str());
    return record;
}

} // namespace

// All conditions must hold together. Without mixSsdHdd the media type must be 0 or 1, and without
// mixInArray the interface must be 2 or 3. The block size must match exactly, whereas the size is
// a minimum: with requiredSize 1000, a coerced size of 1000 passes and 999 does not. Protection
// eligibility matters when dataProtection is not 0.
bool isCandidate(const drovex::ConstRecord& d, const CandidateRules& rules)
{
    const std::uint64_t media = d.get(pd::kMediaType);
    const std::uint64_t intf = d.get(pd::kInterface);
    return (rules.mixSsdHdd || media == kRotational || media == kSsd) &&
           (rules.mixInArray || intf == kSas || intf == kSata) && d.get(pd::kFwState) == kUnconfiguredGood &&
           d.get(pd::kUnusable) == 0 && !d.flag(pd::kIsForeign) &&
           d.get(pd::kUserDataBlockSize) == rules.blockSize && !d.flag(pd::kIneligibleForLd) &&
           d.get(pd::kCoercedSize) >= rules.requiredSize && encryptionFits(d, rules) &&
           (rules.dataProtection == 0 || d.flag(pd::kPiEligible));
}

// `rules` is a copy: both mixing flags are overwritten from the controller's information, so
// values the caller puts there have no effect. The ids keep the order of the device list.
std::vector<std::uint16_t> candidateDeviceIds(const ControllerAccess& c, CandidateRules rules)
{
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    c.table.getControllerInfo(c.controllerId, ctrlInfo.data(), c.serverId.c_str(), c.session.c_str());
    const drovex::ConstRecord controller(ctrlInfo.data(), ctrlInfo.size());
    rules.mixInArray = controller.flag(drovex::ctrlinfo::kPdMixSupportAllowMixInLD);
    rules.mixSsdHdd = controller.flag(drovex::ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD);

    std::vector<std::uint16_t> candidates;
    const PhysicalDeviceList list(c.table, c.controllerId, c.serverId, c.session);
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        // Other device types are passed over before their record is read, which saves a command
        // for each.
        if (entry.scsiDevType != kDiskDevice) {
            continue;
        }
        int status = 0;
        const std::vector<std::uint8_t> record = readDrive(c, entry.deviceId, status);
        // The first failed read ends the walk, and the candidates found up to then are returned.
        if (status != 0) {
            break;
        }
        if (isCandidate(drovex::ConstRecord(record.data(), record.size()), rules)) {
            candidates.push_back(entry.deviceId);
        }
    }
    return candidates;
}

json::Array filterUnconfiguredPDs(const ControllerAccess& c, CandidateRules rules, const std::string& baseUri)
{
    LOG_FUNCTION_ENTRY();
    json::Array candidates;
    for (std::uint16_t deviceId : candidateDeviceIds(c, rules)) {
        // Base "/b" and device 12 give "/b/physicaldevices/12", so `baseUri` must come without a
        // trailing slash.
        candidates.Insert(json::String(baseUri + "/physicaldevices/" + std::to_string(deviceId)));
    }
    return candidates;
}

// Stops at the first drive that settles the answer: one without FDE gives false, a failed read
// gives true without looking at the drives after it. An empty list gives true.
bool isFdeOnlyDriveGroup(const ControllerAccess& c, const std::vector<std::uint16_t>& deviceIds)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::DriveGroupOperationPlugin::isFDEOnlyDriveGroup");
    for (std::uint16_t deviceId : deviceIds) {
        int status = 0;
        const std::vector<std::uint8_t> record = readDrive(c, deviceId, status);
        if (status != 0) {
            return true;
        }
        if (!drovex::ConstRecord(record.data(), record.size()).flag(pd::kFdeCapable)) {
            return false;
        }
    }
    return true;
}

} // namespace dgops
} // namespace plugins
