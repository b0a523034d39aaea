#pragma once

// The longest locate time a drive or a virtual drive takes: the configured
// drives_locate_interval, but never more than the one byte of seconds the
// locate command carries. The locate descriptors offer it as
// "maxLocateTimeInSec" and the locate POSTs refuse a longer time, so a
// time the controller cannot be sent is never cut to another one.

#include "hubrex_export.h"

namespace plugins {
namespace model {

HUBREX_EXPORT unsigned longestLocateSeconds();

} // namespace model
} // namespace plugins
