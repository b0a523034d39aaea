/*
 * Compares a drive group's present drives with the requested ones and packs the outcome into a
 * fixed-size record. planReconstruction settles the kind of change, the drive entries and any
 * refusal; reconstructionRecord writes the plan out. The packing does not look at the refusal, so
 * a caller has to test it first, and must give the drive sequence numbers in the order of the
 * plan's entries.
 */
#include "plugins/drivegroupoperations/ReconstructionRecord.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/WholeRecords.h"
#include <map>

namespace plugins {
namespace dgops {

namespace recon = drovex::reconstruction;

ReconstructionPlan planReconstruction(const std::vector<std::uint16_t>& presentIds,
                                      const std::vector<std::uint16_t>& requestedIds)
{
    ReconstructionPlan plan;
    // The map keeps its ids sorted, which is what puts the entries in ascending order.
    std::map<std::uint16_t, bool> present;
    for (std::uint16_t id : presentIds) {
        present[id] = true;
    }
    std::map<std::uint16_t, bool> requested;
    for (std::uint16_t id : requestedIds) {
        if (!requested.emplace(id, true).second) {
            plan.refusal = ReconstructionPlan::Refusal::DRIVE_TWICE;
            return plan;
        }
    }
    if (requestedIds.empty()) {
        plan.refusal = ReconstructionPlan::Refusal::NO_DRIVES;
        return plan;
    }
    for (const auto& drive : requested) {
        // Both differences must be counted before the erase below takes the shared drives out of
        // requested.
        plan.added += present.count(drive.first) == 0 ? 1 : 0;
    }
    for (const auto& drive : present) {
        plan.removed += requested.count(drive.first) == 0 ? 1 : 0;
    }
    if (requestedIds.size() == presentIds.size()) {
        plan.kind = 0;
    } else {
        plan.kind = requestedIds.size() > presentIds.size() ? 1 : 2;
    }
    // A removal lists the drives that go: present 1, 2, 3, 4 and requested 1, 2 give the entries
    // 3, 4.
    if (plan.kind == 2) {
        plan.count = static_cast<std::uint8_t>(presentIds.size() - requestedIds.size());
        for (const auto& drive : present) {
            if (requested.count(drive.first) == 0) {
                plan.entries.push_back(drive.first);
            }
        }
    } else {
        // An addition keeps just the new drives. With equal counts nothing is erased: present 1, 2
        // and requested 1, 3 give the entries 1, 3.
        if (requested.size() > present.size()) {
            for (const auto& drive : present) {
                requested.erase(drive.first);
            }
        }
        plan.count = static_cast<std::uint8_t>(requested.size());
        for (const auto& drive : requested) {
            plan.entries.push_back(drive.first);
        }
    }
    // Present 1, 2, 3 and requested 1, 2, 4, 5 give kind 1 with the entries 4, 5, but drive 3 is
    // left out, so removed is 1 and the plan is refused.
    if ((plan.kind == 1 && plan.removed != 0) || (plan.kind == 2 && plan.added != 0)) {
        plan.refusal = ReconstructionPlan::Refusal::MIXED_CHANGE;
        return plan;
    }
    if (plan.entries.size() > recon::kMaxDrives) {
        plan.refusal = ReconstructionPlan::Refusal::TOO_MANY_DRIVES;
    }
    return plan;
}

std::vector<std::uint8_t> reconstructionRecord(std::uint8_t targetId, std::uint16_t ldSequence,
                                               std::uint8_t raidLevel, const ReconstructionPlan& plan,
                                               const std::vector<std::uint16_t>& driveSequences)
{
    std::vector<std::uint8_t> record(recon::kSize, 0);
    drovex::MutableRecord r(record.data(), record.size());
    r.set(recon::kTargetId, targetId);
    r.set(recon::kSequence, ldSequence);
    r.set(recon::kKind, plan.kind);
    r.set(recon::kRaidLevel, raidLevel);
    r.set(recon::kDriveCount, plan.count);
    // The second bound keeps the writes inside the record's drive table; unused entries stay zero.
    for (std::size_t i = 0; i < plan.entries.size() && i < recon::kMaxDrives; ++i) {
        const std::size_t at = recon::kDrives + i * recon::kDriveEntrySize;
        r.set(at, 2, plan.entries[i]);
        r.set(at + 2, 2, i < driveSequences.size() ? driveSequences[i] : 0);
    }
    return record;
}

} // namespace dgops
} // namespace plugins
