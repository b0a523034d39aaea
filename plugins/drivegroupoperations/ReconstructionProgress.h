#pragma once

// How far a reconstruction (RAID-level migration or capacity expansion) of a
// logical drive has come, from the progress block of its LDInfo: the
// percentage, when it started and how long it has run, how long it still
// needs and when it will end. Nothing is written unless the reconstruction
// bit is set and the percentage is above 0.

#include "controllerlib/RecordAccess.h"
#include "plugins/model/DriveProgress.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace dgops {

// The host's local time (localtime_r) any number of seconds from now.
HUBREX_EXPORT const model::ProgressClock& hostLocalClock();

// The seconds a reconstruction still needs: with point-in-time progress the
// elapsed seconds are those of the last percent. Computed without a 16-bit
// limit (it reaches 65,535 x 65,534 s).
HUBREX_EXPORT std::uint64_t reconstructionSecondsLeft(std::uint16_t progress, std::uint16_t elapsed,
                                                      bool pointInTime);

// "startDateTime" and "elapsedTime" (not with point-in-time progress),
// "percentage", "estimatedTimeLeft" and "estimatedEndDateTime"; the time
// left and the end are reckoned one second past the estimate, carried
// into the minute, hour and date.
HUBREX_EXPORT void getReconstructionProgress(json::Object& progress, const drovex::ConstRecord& ldInfo,
                                             bool pointInTime,
                                             const model::ProgressClock& clock = hostLocalClock());

} // namespace dgops
} // namespace plugins
