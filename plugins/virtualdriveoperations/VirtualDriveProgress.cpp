/*
 * Turns the progress words of a drive's LDInfo record into the JSON fields of a running operation.
 * Each builder tests its operation's bits and, when one is set, hands the matching pair to
 * pairProgress, which derives the percentage and the estimate of the time left. The time fields
 * are written by the shared model functions; this code decides which values they get and in which
 * order. Nothing is kept between calls, and the clock is only passed through.
 */
#include "plugins/virtualdriveoperations/VirtualDriveProgress.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"

#include <string>

namespace plugins {
namespace vdops {

using constants::JsonConstants;
using drovex::ConstRecord;

namespace {

// A double, so that the divisions below keep their fraction.
constexpr double kProgressFull = 65535;

// An operation's progress from its pair at `pair` (progress word, elapsed seconds).
void pairProgress(json::Object& progress, const ConstRecord& ldInfo, drovex::Field pair, bool pointInTime,
                  const ProgressClock& clock)
{
    const auto done = static_cast<double>(ldInfo.get(pair.offset, 2));
    const std::uint64_t elapsed = ldInfo.get(pair.offset + 2, 2);
    const auto percent = static_cast<float>(done / kProgressFull * 100);
    utils::formatted_log_t(utils::DEBUG, "PDProgress nElapsedSecs =%1%") % elapsed;
    utils::formatted_log_t(utils::DEBUG, "PDProgress nSupportPointInTimeProgress =%1%") %
        (pointInTime ? 1 : 0);
    // A progress word of 0 ends here, which also keeps the division by `share` below from dividing
    // by zero.
    if (!(percent > 0)) {
        return;
    }
    std::uint64_t estimate = 0;
    if (pointInTime) {
        // Here the second word is taken as seconds per percent: at 40 percent with a word of 30,
        // the estimate is 60 * 30 = 1800 seconds.
        estimate = static_cast<std::uint64_t>(
            static_cast<float>((100 - done / kProgressFull * 100) * static_cast<double>(elapsed)));
    } else {
        startTime(progress, elapsed, clock);
        const double share = percent;
        // Assumes an even pace since the start: 20 percent after 100 seconds gives 80 * (100 / 20)
        // = 400 seconds.
        estimate = static_cast<std::uint64_t>((100 - share) * (static_cast<double>(elapsed) / share));
    }
    json::Object percentage;
    percentage[JsonConstants::VALUE] = json::Number(percent);
    percentage[JsonConstants::UNIT] = json::String(JsonConstants::PERCENT);
    progress[JsonConstants::PROGRESS_PERCENTAGE] = percentage;
    estimatedTime(progress, estimate, clock);
}

bool anyBit(std::uint64_t word, std::uint32_t bits)
{
    return (word & bits) != 0;
}

} // namespace

void consistencyCheckProgress(json::Object& progress, const ConstRecord& ldInfo, bool pointInTime,
                              const ProgressClock& clock)
{
    LOG_FUNCTION_ENTRY();
    if (anyBit(ldInfo.get(drovex::ldinfo::kProgActive), drovex::ldinfo::kOpCc | drovex::ldinfo::kOpErase)) {
        pairProgress(progress, ldInfo, drovex::ldinfo::kProgCc, pointInTime, clock);
    }
}

void initializationProgress(json::Object& progress, const ConstRecord& ldInfo, bool pointInTime,
                            bool background, const ProgressClock& clock)
{
    LOG_FUNCTION_ENTRY();
    const std::uint32_t bit = background ? drovex::ldinfo::kOpBgi : drovex::ldinfo::kOpInit;
    // A set pause bit is enough here, unlike in the other two builders, so a paused initialization
    // still shows how far it came.
    if (anyBit(ldInfo.get(drovex::ldinfo::kProgActive) | ldInfo.get(drovex::ldinfo::kProgPause), bit)) {
        pairProgress(progress, ldInfo, background ? drovex::ldinfo::kProgBgi : drovex::ldinfo::kProgInit,
                     pointInTime, clock);
    }
}

void reconstructionProgress(json::Object& progress, const ConstRecord& ldInfo, bool pointInTime,
                            const ProgressClock& clock)
{
    LOG_FUNCTION_ENTRY();
    if (anyBit(ldInfo.get(drovex::ldinfo::kProgActive), drovex::ldinfo::kOpRecon)) {
        pairProgress(progress, ldInfo, drovex::ldinfo::kProgRecon, pointInTime, clock);
    }
}

void startTime(json::Object& progress, std::uint64_t elapsedSeconds, const ProgressClock& clock)
{
    model::writeStartTime(progress, elapsedSeconds, model::HourCount::Whole, clock);
}

void estimatedTime(json::Object& progress, std::uint64_t seconds, const ProgressClock& clock)
{
    // Zero must stop here, since the second added below would turn it into one second left.
    if (seconds == 0) {
        return;
    }
    // The added second is carried into the minute, hour and date.
    model::writeEstimatedTime(progress, seconds + 1, model::HourCount::Whole, clock);
}

} // namespace vdops
} // namespace plugins
