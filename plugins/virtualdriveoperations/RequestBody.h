#pragma once

// Members of an operation request. "action" and "parameters" are read
// strictly where a handler needs them (one of another JSON type is refused
// as the handler refuses a value it does not offer); the optional flags are
// read leniently (support::booleanAt).

#include "json/Object.h"

#include <string>

namespace plugins {
namespace vdops {

// "parameters"."isDestructive"; false without it (or "parameters"), and for
// one of another kind. A caller refuses a "parameters" that is no object
// before it asks.
bool destructiveConfirmed(const json::Object& request);

} // namespace vdops
} // namespace plugins
