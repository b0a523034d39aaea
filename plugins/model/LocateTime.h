#pragma once

// The longest locate time a drive or a virtual drive takes: the configured
// drives_locate_interval, but never more than the one byte of seconds the
// locate command carries. The locate descriptors offer it as
// "maxLocateTimeInSec" and the locate POSTs refuse a longer time, so a
// time the controller cannot be sent is never cut to another one.

#include "plugins/support/BodyContract.h"

#include "hubrex_export.h"

namespace plugins {
namespace model {

HUBREX_EXPORT unsigned longestLocateSeconds();

// The body of a locate POST, answered with `refusal` when broken: START or
// STOP, and a locate time of whole seconds (the command's unit; a fraction
// is refused, never cut). The longest time is the configured one, which the
// handler checks.
HUBREX_EXPORT support::BodyContract locateBody(support::Reply::Answer refusal);

} // namespace model
} // namespace plugins
