/*
 * Decides when the first clock check is due, whether a controller clock must be set and how long
 * to wait between refreshes. The functions keep no state and read no clock themselves: the caller
 * supplies the times.
 */
#include "plugins/core/eventmonitoring/ControllerClockCheck.h"

namespace plugins {
namespace clockcheck {

namespace {
const int kHourMinutes = 60;
const int kToleranceSeconds = 90;
const unsigned kShortestRefresh = 60;
} // namespace

int firstWaitMinutes(int localMinute)
{
    // Minute 20 gives 40 and minute 58 gives 2, while minutes 0 and 59 both give 60.
    return localMinute < kHourMinutes - 1 ? kHourMinutes - localMinute : kHourMinutes;
}

int difference(const ControllerClock& controller, const std::tm& local)
{
    const int controllerOffset = controller.minute * 60 + controller.second;
    const int localOffset = local.tm_min * 60 + local.tm_sec;
    return localOffset - controllerOffset;
}

bool needsSetting(const ControllerClock& controller, const std::tm& local)
{
    // tm_year counts from 1900 and the controller's year from 2000, so 2024 is 124 on one side and
    // 24 on the other. tm_mon starts at 0, hence the added 1.
    const bool dateOrHour = controller.year != local.tm_year + 1900 - 2000 ||
                            controller.month != local.tm_mon + 1 || controller.day != local.tm_mday ||
                            controller.hour != local.tm_hour;
    const int apart = difference(controller, local);
    // Exactly 90 seconds either way is still tolerated.
    return dateOrHour || apart > kToleranceSeconds || apart < -kToleranceSeconds;
}

unsigned refreshIntervalSeconds(unsigned configured)
{
    return configured <= kShortestRefresh ? kShortestRefresh : configured;
}

} // namespace clockcheck
} // namespace plugins
