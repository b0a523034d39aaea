#pragma once

// The rules of the producer's hourly controller clock check and of its
// volatile-data refresh interval, apart from their threads.

#include "plugins/model/ControllerClock.h"

#include <ctime>

namespace plugins {
namespace clockcheck {

// A controller's clock as the controller keeps it.
using ControllerClock = model::ControllerClock;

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
