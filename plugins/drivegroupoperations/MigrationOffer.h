#pragma once

// What a drive group that may start a reconstruction is offered: the drives
// that may join it and the levels it may migrate into, with how many drives
// each may add and remove. The MIGRATION descriptor lists it; the MIGRATION
// start sends only a migration it holds.

#include "controllerlib/RecordAccess.h"
#include "plugins/drivegroupoperations/CandidateDrives.h"
#include "plugins/drivegroupoperations/MigrationCriteria.h"
#include "plugins/drivegroupoperations/ScanEntry.h"

#include "hubrex_export.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace dgops {

struct MigrationOffer {
    std::vector<std::uint16_t> candidates; // device ids, in the controller's drive-list order
    std::vector<MigrationCriterion> criteria;
};

// The offer for the drive group of `entry`, whose first logical drive's
// LDInfo is `ld`, on the controller whose CtrlInfo is `controller`.
HUBREX_EXPORT MigrationOffer migrationOffer(const ControllerAccess& access, const ScanEntry& entry,
                                            const drovex::ConstRecord& ld,
                                            const drovex::ConstRecord& controller);

} // namespace dgops
} // namespace plugins
