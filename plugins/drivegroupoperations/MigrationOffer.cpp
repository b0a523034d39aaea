/*
 * Gathers what a drive group can be offered, in two dependent steps. The group's block size,
 * encryption, protection and span size become the rules that select candidate drives, and the
 * number of drives selected then feeds the migration criteria.
 */
#include "plugins/drivegroupoperations/MigrationOffer.h"

#include "controllerlib/records/LogicalDrive.h"

namespace plugins {
namespace dgops {

MigrationOffer migrationOffer(const ControllerAccess& access, const ScanEntry& entry,
                              const drovex::ConstRecord& ld, const drovex::ConstRecord& controller)
{
    std::vector<std::uint16_t> members;
    for (const MemberDrive& member : entry.members) {
        members.push_back(member.deviceId);
    }
    CandidateRules rules;
    rules.blockSize = entry.blockSize;
    rules.fdeOnly = isFdeOnlyDriveGroup(access, members);
    rules.dataProtection = entry.dataProtection;
    rules.requiredSize = entry.spanSize;
    rules.encryptionType = entry.encryptionType;
    MigrationOffer offer;
    offer.candidates = candidateDeviceIds(access, rules);
    // Has to follow the candidate search: an empty result there removes many of the target levels
    // here.
    offer.criteria = migrationCriteria(static_cast<std::uint16_t>(ld.get(drovex::ldinfo::kPrimaryRaidLevel)),
                                       static_cast<std::uint16_t>(entry.members.size()),
                                       static_cast<std::uint16_t>(offer.candidates.size()), controller);
    return offer;
}

} // namespace dgops
} // namespace plugins
