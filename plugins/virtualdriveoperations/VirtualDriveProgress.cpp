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

constexpr std::uint64_t kSecondsPerDay = 86400;
constexpr std::uint64_t kSecondsPerHour = 3600;
constexpr std::uint64_t kSecondsPerMinute = 60;
constexpr double kProgressFull = 65535;
constexpr int kYearBase = 1900;

// Days, whole hours (not reduced by the days), minutes and seconds.
struct Breakdown {
    std::uint64_t days, hours, minutes, seconds;
};

Breakdown breakDown(std::uint64_t seconds)
{
    return {seconds / kSecondsPerDay, seconds / kSecondsPerHour,
            (seconds % kSecondsPerHour) / kSecondsPerMinute, seconds % kSecondsPerMinute};
}

// "year-month-dayThour:minute:second", each without leading zeros.
std::string dateTimeText(const std::tm& t)
{
    return std::to_string(t.tm_year + kYearBase) + "-" + std::to_string(t.tm_mon + 1) + "-" +
           std::to_string(t.tm_mday) + "T" + std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) +
           ":" + std::to_string(t.tm_sec);
}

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
    if (!(percent > 0)) {
        return;
    }
    std::uint64_t estimate = 0;
    if (pointInTime) {
        estimate = static_cast<std::uint64_t>(
            static_cast<float>((100 - done / kProgressFull * 100) * static_cast<double>(elapsed)));
    } else {
        startTime(progress, elapsed, clock);
        const double share = percent;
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
    utils::formatted_log_t(utils::DEBUG, "Rebuild nElapsedSecs =%1%") % elapsedSeconds;
    if (elapsedSeconds == 0) {
        return;
    }
    const std::tm start = clock(-static_cast<long long>(elapsedSeconds));
    const Breakdown b = breakDown(elapsedSeconds);
    json::Object elapsed;
    elapsed[JsonConstants::YEAR] = json::String("0");
    elapsed[JsonConstants::MONTH] = json::String("0");
    elapsed[JsonConstants::DAY] = json::String(std::to_string(b.days));
    elapsed[JsonConstants::HOUR] = json::String(std::to_string(b.hours));
    elapsed[JsonConstants::MINUTE] = json::String(std::to_string(b.minutes));
    elapsed[JsonConstants::SECOND] = json::String(std::to_string(b.seconds));
    progress[JsonConstants::START_DATE_TIME] = json::String(dateTimeText(start));
    progress[JsonConstants::ELAPSED_TIME] = elapsed;
}

void estimatedTime(json::Object& progress, std::uint64_t seconds, const ProgressClock& clock)
{
    utils::formatted_log_t(utils::DEBUG, "Progress nEstimatedSecs =%1%") % seconds;
    if (seconds == 0) {
        return;
    }
    // The added second is carried into the minute, hour and date.
    const std::uint64_t shown = seconds + 1;
    const std::tm end = clock(static_cast<long long>(shown));
    const Breakdown b = breakDown(shown);
    json::Object left;
    left[JsonConstants::YEAR] = json::UInt64(0);
    left[JsonConstants::MONTH] = json::UInt64(0);
    left[JsonConstants::DAY] = json::UInt64(b.days);
    left[JsonConstants::HOUR] = json::UInt64(b.hours);
    left[JsonConstants::MINUTE] = json::UInt64(b.minutes);
    left[JsonConstants::SECOND] = json::UInt64(b.seconds);
    progress[JsonConstants::ESTIMATED_TIME_LEFT] = left;
    progress[JsonConstants::ESTIMATED_END_DATE_TIME] = json::String(dateTimeText(end));
}

} // namespace vdops
} // namespace plugins
