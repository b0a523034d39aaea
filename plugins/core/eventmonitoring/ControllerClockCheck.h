#pragma once

// The rules of the producer's hourly controller clock check and of its
// volatile-data refresh interval, apart from their threads.

#include <ctime>

namespace plugins {
namespace clockcheck {

// A controller's clock as GET ".../getTime" answers it.
struct ControllerClock {
    int year = 0;  // years since 2000
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Minutes to the first check: to the next full hour (at the current
// second), or a whole hour at minute 59.
int firstWaitMinutes(int localMinute);

// Seconds past the hour of the local time minus those of the controller.
int difference(const ControllerClock& controller, const std::tm& local);

// True when the date or the hour differs or the clocks are more than 90
// seconds apart within the hour.
bool needsSetting(const ControllerClock& controller, const std::tm& local);

// The configured refresh interval, 60 seconds at the least.
unsigned refreshIntervalSeconds(unsigned configured);

} // namespace clockcheck
} // namespace plugins
