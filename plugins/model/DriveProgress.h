#pragma once

// How far a drive's background operation has come: the five progress
// routines (rebuild, patrol read, clear, copyback, erase) read their entry of
// the drive's progress record (PDProgress) and fill a progress object with
// the start and elapsed time, the percentage, the estimated time left and the
// estimated end. Nothing is written unless the operation's active bit is set
// and its percentage is above 0.
//
//     json::Object progress;
//     model::getPDRebuildProgress(progress, record, pointInTime);
//     properties["progress"] = progress;
//
// The clock is the local one; tests hand in a fixed one.

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <ctime>
#include <functional>

namespace plugins {
namespace model {

// The local calendar time `offsetSeconds` from now (negative: ago).
using ProgressClock = std::function<std::tm(long long offsetSeconds)>;

// The local clock of utils::DateTime.
HUBREX_EXPORT const ProgressClock& localProgressClock();

// How a duration's hours are counted: those of the day left after the whole
// days (a drive's operations), or all of them beside the days (a virtual
// drive's).
enum class HourCount { OfTheDay, Whole };

// "startDateTime" (now less `elapsedSeconds`) and "elapsedTime" (six texts);
// nothing for 0 seconds.
HUBREX_EXPORT void writeStartTime(json::Object& progress, std::uint64_t elapsedSeconds, HourCount hours,
                                  const ProgressClock& clock);

// "estimatedTimeLeft" (six numbers) and "estimatedEndDateTime" (now plus
// `secondsLeft`); nothing for 0 seconds.
HUBREX_EXPORT void writeEstimatedTime(json::Object& progress, std::uint64_t secondsLeft, HourCount hours,
                                      const ProgressClock& clock);

// The two above with the hours of the day.
HUBREX_EXPORT void getProgressStartTime(json::Object& progress, std::uint32_t elapsedSeconds,
                                        const ProgressClock& clock = localProgressClock());
HUBREX_EXPORT void getProgressEstimatedTime(json::Object& progress, std::uint32_t secondsLeft,
                                            const ProgressClock& clock = localProgressClock());

// The routines of the five operations; `pointInTime` is the controller's
// supportPointInTimeProgress (the elapsed seconds are then those of the last
// percent, and no start time is written).
HUBREX_EXPORT void getPDRebuildProgress(json::Object& progress, const drovex::ConstRecord& pdProgress,
                                        bool pointInTime, const ProgressClock& clock = localProgressClock());
HUBREX_EXPORT void getPDPatrolReadProgress(json::Object& progress, const drovex::ConstRecord& pdProgress,
                                           bool pointInTime,
                                           const ProgressClock& clock = localProgressClock());
HUBREX_EXPORT void getPDClearProgress(json::Object& progress, const drovex::ConstRecord& pdProgress,
                                      bool pointInTime, const ProgressClock& clock = localProgressClock());
HUBREX_EXPORT void getPDCopybackProgress(json::Object& progress, const drovex::ConstRecord& pdProgress,
                                         bool pointInTime, const ProgressClock& clock = localProgressClock());
HUBREX_EXPORT void getPDEraseProgress(json::Object& progress, const drovex::ConstRecord& pdProgress,
                                      bool pointInTime, const ProgressClock& clock = localProgressClock());

} // namespace model
} // namespace plugins
