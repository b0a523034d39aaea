#pragma once

// How far a running operation of a virtual drive has come, from the progInfo
// block of its LDInfo record (bytes 264-299): the active word, four pairs of
// (progress in 1/65535, elapsed seconds) and the pause word.
//
//     json::Object progress;
//     vdops::consistencyCheckProgress(progress, ldInfo, pointInTime);
//
// A builder writes nothing unless its operation runs and its percentage is
// above 0. Then, in this order: "startDateTime" and "elapsedTime" (not with
// point-in-time progress, nor for 0 elapsed seconds), "percentage", and
// "estimatedTimeLeft" and "estimatedEndDateTime" (not for an estimate of 0).
// The estimate is carried whole (it can pass 65,535 seconds); its time left
// and end time count one second more than the estimate, carried into the
// minute, hour and date.

#include "plugins/model/DriveProgress.h"

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace vdops {

using model::ProgressClock;

// Consistency check or erase (active bit 0 or 4; pair at 268).
HUBREX_EXPORT void consistencyCheckProgress(json::Object& progress, const drovex::ConstRecord& ldInfo,
                                            bool pointInTime,
                                            const ProgressClock& clock = model::localProgressClock());
// Background initialization (`background`: active or pause bit 1, pair at
// 272) or initialization (bit 2, pair at 276).
HUBREX_EXPORT void initializationProgress(json::Object& progress, const drovex::ConstRecord& ldInfo,
                                          bool pointInTime, bool background,
                                          const ProgressClock& clock = model::localProgressClock());
// Reconstruction (active bit 3; pair at 280).
HUBREX_EXPORT void reconstructionProgress(json::Object& progress, const drovex::ConstRecord& ldInfo,
                                          bool pointInTime,
                                          const ProgressClock& clock = model::localProgressClock());

// "startDateTime" and "elapsedTime"; nothing for 0 seconds.
HUBREX_EXPORT void startTime(json::Object& progress, std::uint64_t elapsedSeconds,
                             const ProgressClock& clock);
// "estimatedTimeLeft" and "estimatedEndDateTime" for `seconds` + 1; nothing
// for 0 seconds.
HUBREX_EXPORT void estimatedTime(json::Object& progress, std::uint64_t seconds, const ProgressClock& clock);

} // namespace vdops
} // namespace plugins
