/*
 * Turns a drive's progress record into the JSON progress object. The five getPD routines differ
 * only in the active bit and the block they hand to operationProgress, which works out the
 * percentage and the seconds left. The writers below it then express seconds as a duration and as
 * a calendar time from the clock they are given. Start and estimate are written independently, so
 * an object may hold one without the other. No state is shared but the local clock.
 */
#include "plugins/model/DriveProgress.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/DateTime.h"
#include "utils/Logger.h"

#include <string>

namespace plugins {
namespace model {

using constants::JsonConstants;
using drovex::ConstRecord;
using drovex::Field;

namespace {

// The units breakDown divides by; months and years are not derived from seconds.
constexpr std::uint64_t kSecondsPerDay = 86400;
constexpr std::uint64_t kSecondsPerHour = 3600;
constexpr std::uint64_t kSecondsPerMinute = 60;
// std::tm counts its years from 1900.
constexpr int kYearBase = 1900;

// Only days and, in the Whole count, hours can grow without limit; minutes and seconds stay below
// 60.
struct Breakdown {
    std::uint64_t days, hours, minutes, seconds;
};

// Whole days, then the hours (of the day that is left, or all of them), the
// minutes and the seconds.
Breakdown breakDown(std::uint64_t seconds, HourCount hours)
{
    // Only the hours depend on the mode. 90061 seconds are 1 day, 1 hour, 1 minute and 1 second by
    // the day, but 1 day and 25 hours in the Whole count, where the hours include those of the
    // days.
    const std::uint64_t hourSeconds = hours == HourCount::OfTheDay ? seconds % kSecondsPerDay : seconds;
    return {seconds / kSecondsPerDay, hourSeconds / kSecondsPerHour,
            (seconds % kSecondsPerHour) / kSecondsPerMinute, seconds % kSecondsPerMinute};
}

// "year-month-dayThour:minute:second", each without leading zeros.
std::string dateTimeText(const std::tm& t)
{
    // tm_mon runs from 0 to 11, hence the added 1.
    return std::to_string(t.tm_year + kYearBase) + "-" + std::to_string(t.tm_mon + 1) + "-" +
           std::to_string(t.tm_mday) + "T" + std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) +
           ":" + std::to_string(t.tm_sec);
}

// One operation: its active bit and its progress block.
void operationProgress(json::Object& progress, const ConstRecord& record, std::uint32_t activeBit,
                       Field block, bool pointInTime, const ProgressClock& clock)
{
    // The block is read only while its bit is set; without the bit the progress object stays as it
    // was.
    if ((record.get(drovex::pdprogress::kActive) & activeBit) == 0) {
        return;
    }
    const std::uint64_t done = record.get(block.offset + drovex::pdprogress::kBlockProgress.offset,
                                          drovex::pdprogress::kBlockProgress.width);
    const auto elapsed =
        static_cast<std::uint32_t>(record.get(block.offset + drovex::pdprogress::kBlockElapsedSecs.offset,
                                              drovex::pdprogress::kBlockElapsedSecs.width));
    // The division is done in double, because dividing the two integers would give 0 until the
    // operation is complete.
    const float percentage =
        static_cast<float>(static_cast<double>(done) / drovex::pdprogress::kProgressFull * 100);
    utils::formatted_log_t(utils::DEBUG, "PDProgress nElapsedSecs =%1%") % elapsed;
    utils::formatted_log_t(utils::DEBUG, "PDProgress nSupportPointInTimeProgress =%1%") % pointInTime;
    // Besides having nothing to report, a percentage of 0 would be a divisor in the estimate
    // below. The check must therefore come before it, and before the start time is written.
    if (!(percentage > 0)) {
        return;
    }
    std::uint32_t secondsLeft = 0;
    // Here elapsed covers a single percent, so each percent still to go costs that much: at 25
    // percent with 30 seconds, 75 * 30 = 2250 seconds are left.
    if (pointInTime) {
        const long double exact = static_cast<long double>(done) / drovex::pdprogress::kProgressFull * 100;
        secondsLeft = static_cast<std::uint32_t>(static_cast<float>((100 - exact) * elapsed));
    } else {
        // Only in this branch does elapsed reach back to the start of the operation, so only here
        // can a start time be derived from it.
        getProgressStartTime(progress, elapsed, clock);
        // Assumes the average pace so far goes on: 600 seconds for 25 percent are 24 per percent,
        // so 75 * 24 = 1800 seconds are left. The fraction is cut off.
        secondsLeft =
            static_cast<std::uint32_t>((100 - percentage) * (static_cast<float>(elapsed) / percentage));
    }
    json::Object share;
    share[JsonConstants::VALUE] = json::Number(percentage);
    share[JsonConstants::UNIT] = json::String(JsonConstants::PERCENT);
    progress[JsonConstants::PROGRESS_PERCENTAGE] = share;
    // At 100 percent secondsLeft is 0 and no estimate is written, so the object then carries the
    // percentage without one.
    getProgressEstimatedTime(progress, secondsLeft, clock);
}

} // namespace

// Returns a reference to one static clock, built on the first call. It lives until the program
// ends, so the default arguments in the header can bind to it.
const ProgressClock& localProgressClock()
{
    static const ProgressClock clock = [](long long offset) {
        // utils::DateTime has one function per direction, so a negative offset is turned into a
        // positive number of seconds to go back.
        return offset < 0 ? utils::DateTime::reduceLocalSystemTime(static_cast<int>(-offset))
                          : utils::DateTime::addLocalSystemTime(static_cast<int>(offset));
    };
    return clock;
}

void getProgressStartTime(json::Object& progress, std::uint32_t elapsedSeconds, const ProgressClock& clock)
{
    writeStartTime(progress, elapsedSeconds, HourCount::OfTheDay, clock);
}

void getProgressEstimatedTime(json::Object& progress, std::uint32_t secondsLeft, const ProgressClock& clock)
{
    writeEstimatedTime(progress, secondsLeft, HourCount::OfTheDay, clock);
}

void writeStartTime(json::Object& progress, std::uint64_t elapsedSeconds, HourCount hours,
                    const ProgressClock& clock)
{
    // The calls of getProgressStartTime for the other operations pass here too, so "Rebuild" in
    // this log line does not tell which one is running.
    utils::formatted_log_t(utils::DEBUG, "Rebuild nElapsedSecs =%1%") % elapsedSeconds;
    // Returning here leaves out both fields, so a start time never appears without its elapsed
    // time.
    if (elapsedSeconds == 0) {
        return;
    }
    // The cast comes before the minus sign, since negating the unsigned value would wrap to a huge
    // positive one.
    const std::tm start = clock(-static_cast<long long>(elapsedSeconds));
    const Breakdown b = breakDown(elapsedSeconds, hours);
    json::Object elapsed;
    // Year and month are fixed at 0 and the days carry the rest: 400 days read "400". The values
    // are texts here, whereas writeEstimatedTime writes numbers, so the two objects cannot be read
    // alike.
    elapsed[JsonConstants::YEAR] = json::String("0");
    elapsed[JsonConstants::MONTH] = json::String("0");
    elapsed[JsonConstants::DAY] = json::String(std::to_string(b.days));
    elapsed[JsonConstants::HOUR] = json::String(std::to_string(b.hours));
    elapsed[JsonConstants::MINUTE] = json::String(std::to_string(b.minutes));
    elapsed[JsonConstants::SECOND] = json::String(std::to_string(b.seconds));
    progress[JsonConstants::START_DATE_TIME] = json::String(dateTimeText(start));
    progress[JsonConstants::ELAPSED_TIME] = elapsed;
}

void writeEstimatedTime(json::Object& progress, std::uint64_t secondsLeft, HourCount hours,
                        const ProgressClock& clock)
{
    utils::formatted_log_t(utils::DEBUG, "Progress nEstimatedSecs =%1%") % secondsLeft;
    if (secondsLeft == 0) {
        return;
    }
    // A positive offset gives the end, counted from the moment of this call.
    const std::tm end = clock(static_cast<long long>(secondsLeft));
    const Breakdown b = breakDown(secondsLeft, hours);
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

void getPDRebuildProgress(json::Object& progress, const ConstRecord& pdProgress, bool pointInTime,
                          const ProgressClock& clock)
{
    LOG_FUNCTION_ENTRY();
    operationProgress(progress, pdProgress, drovex::kPdProgRebuild, drovex::pdprogress::kRebuild, pointInTime,
                      clock);
}

void getPDPatrolReadProgress(json::Object& progress, const ConstRecord& pdProgress, bool pointInTime,
                             const ProgressClock& clock)
{
    LOG_FUNCTION_ENTRY();
    operationProgress(progress, pdProgress, drovex::kPdProgPatrol, drovex::pdprogress::kPatrol, pointInTime,
                      clock);
}

void getPDClearProgress(json::Object& progress, const ConstRecord& pdProgress, bool pointInTime,
                        const ProgressClock& clock)
{
    LOG_FUNCTION_ENTRY();
    operationProgress(progress, pdProgress, drovex::kPdProgClear, drovex::pdprogress::kClear, pointInTime,
                      clock);
}

void getPDCopybackProgress(json::Object& progress, const ConstRecord& pdProgress, bool pointInTime,
                           const ProgressClock& clock)
{
    LOG_FUNCTION_ENTRY();
    // Copyback has its own active bit but reads the rebuild block, so only the bit tells which of
    // the two operations the numbers belong to.
    operationProgress(progress, pdProgress, drovex::kPdProgCopyback, drovex::pdprogress::kRebuild,
                      pointInTime, clock);
}

void getPDEraseProgress(json::Object& progress, const ConstRecord& pdProgress, bool pointInTime,
                        const ProgressClock& clock)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::getPDEraseProgress");
    // Erase likewise shares the block of clear and is told apart by its active bit.
    operationProgress(progress, pdProgress, drovex::kPdProgErase, drovex::pdprogress::kClear, pointInTime,
                      clock);
}

} // namespace model
} // namespace plugins
