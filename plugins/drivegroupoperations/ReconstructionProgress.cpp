/*
 * Turns the reconstruction counters of an LDInfo record into a percentage, times and an estimate
 * of the seconds left. getReconstructionProgress tests the active bit, reads two 16-bit counters
 * and takes the estimate from reconstructionSecondsLeft, which brings it into integer range
 * through wholeSeconds. The clock is a parameter, so a caller can replace the host's time.
 */
#include "plugins/drivegroupoperations/ReconstructionProgress.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cmath>
#include <ctime>
#include <limits>

namespace plugins {
namespace dgops {

namespace {

using JC = constants::JsonConstants;

// A count of 65535 stands for 100 percent, so 13107 is 20 percent.
constexpr double kProgressFull = 65535;
// Within the reconstruction block of LDInfo's progress record.
constexpr drovex::Field kReconProgress{drovex::ldinfo::kProgRecon.offset, 2};
constexpr drovex::Field kReconElapsed{drovex::ldinfo::kProgRecon.offset + 2, 2};

// A non-negative estimate as an unsigned count of seconds; beyond the range: the largest.
std::uint64_t wholeSeconds(double value)
{
    // Written as a negation so that NaN gives 0 too.
    if (!(value > 0)) {
        return 0;
    }
    // As a double this literal is 2 to the power of 64; converting a value that large to 64 bits
    // would be undefined.
    if (value >= 18446744073709551615.0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(value);
}

} // namespace

const model::ProgressClock& hostLocalClock()
{
    // Static, because the function returns a reference that must outlive the call.
    static const model::ProgressClock clock = [](long long offset) {
        const std::time_t when = std::time(nullptr) + static_cast<std::time_t>(offset);
        std::tm local{};
        ::localtime_r(&when, &local);
        return local;
    };
    return clock;
}

std::uint64_t reconstructionSecondsLeft(std::uint16_t progress, std::uint16_t elapsed, bool pointInTime)
{
    const float percentage = static_cast<float>(progress / kProgressFull * 100);
    // Also keeps the division by percentage below from dividing by zero.
    if (!(percentage > 0)) {
        return 0;
    }
    // At 20 percent with 10 seconds for the last percent, 80 percent remain: 80 * 10 = 800
    // seconds.
    if (pointInTime) {
        return wholeSeconds(static_cast<float>((100 - progress / kProgressFull * 100) * elapsed));
    }
    // Here elapsed covers the whole run: 600 seconds at 20 percent are 30 per percent, and 80 * 30
    // = 2400 seconds remain.
    return wholeSeconds(static_cast<double>((100 - percentage) * (static_cast<float>(elapsed) / percentage)));
}

void getReconstructionProgress(json::Object& progress, const drovex::ConstRecord& ldInfo, bool pointInTime,
                               const model::ProgressClock& clock)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::DriveGroupOperationPlugin::getReconstructionProgress");
    if ((ldInfo.get(drovex::ldinfo::kProgActive) & drovex::kLdProgRecon) == 0) {
        return;
    }
    const auto done = static_cast<std::uint16_t>(ldInfo.get(kReconProgress));
    const auto elapsed = static_cast<std::uint16_t>(ldInfo.get(kReconElapsed));
    const float percentage = static_cast<float>(done / kProgressFull * 100);
    utils::formatted_log_t(utils::DEBUG, "PDProgress nElapsedSecs =%1%") % elapsed;
    utils::formatted_log_t(utils::DEBUG, "PDProgress nSupportPointInTimeProgress =%1%") % pointInTime;
    if (!(percentage > 0)) {
        return;
    }
    // With point-in-time progress elapsed covers one percent only, so no start time can be
    // reckoned back from it.
    if (!pointInTime) {
        model::getProgressStartTime(progress, elapsed, clock);
    }
    const std::uint64_t left = reconstructionSecondsLeft(done, elapsed, pointInTime);
    json::Object share;
    share[JC::VALUE] = json::Number(percentage);
    share[JC::UNIT] = json::String(JC::PERCENT);
    progress[JC::PROGRESS_PERCENTAGE] = share;
    // At 100 percent, or with no elapsed seconds, the percentage stays but no time left or end is
    // written.
    if (left == 0) {
        return;
    }
    // The estimate runs one second past the controller's figure.
    const std::uint64_t reckoned =
        std::min<std::uint64_t>(left + 1, std::numeric_limits<std::uint32_t>::max());
    model::getProgressEstimatedTime(progress, static_cast<std::uint32_t>(reckoned), clock);
}

} // namespace dgops
} // namespace plugins
