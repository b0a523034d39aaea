#pragma once

// The reconstruction record of a migration: which drives the controller
// adds, removes or takes as the drive group's drives, worked out from the
// drive group's present drives and the drives a request lists.

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace dgops {

struct ReconstructionPlan {
    enum class Refusal {
        NONE,
        DRIVE_TWICE,
        TOO_MANY_DRIVES,
        NO_DRIVES,   // the request lists no drive: the drive group would lose them all
        MIXED_CHANGE // more or fewer drives, but not by adding or removing alone
    };
    Refusal refusal = Refusal::NONE;
    std::uint8_t kind = 0;              // 0 same count, 1 drives added, 2 drives removed
    std::uint8_t count = 0;             // the record's drive count
    std::vector<std::uint16_t> entries; // in ascending device id
    std::size_t added = 0;              // requested drives the group does not hold
    std::size_t removed = 0;            // drives of the group the request leaves out
};

// The plan for the present drives' device ids and the requested ones. A
// request naming a drive twice or no drive, or needing more than 32
// entries, is refused; so is one listing more drives that leaves out a
// drive of the group, or fewer drives that names one the group does not
// hold: the record says only "these are added" or "these are removed", and
// such a request would lose a drive it did not mean to (or keep one it
// meant to drop).
HUBREX_EXPORT ReconstructionPlan planReconstruction(const std::vector<std::uint16_t>& presentIds,
                                                    const std::vector<std::uint16_t>& requestedIds);

// The 136-byte record: the logical drive's target id and sequence number,
// the plan and the target level, and per entry its drive's sequence number
// (`driveSequences`, one per entry).
HUBREX_EXPORT std::vector<std::uint8_t>
reconstructionRecord(std::uint8_t targetId, std::uint16_t ldSequence, std::uint8_t raidLevel,
                     const ReconstructionPlan& plan, const std::vector<std::uint16_t>& driveSequences);

} // namespace dgops
} // namespace plugins
