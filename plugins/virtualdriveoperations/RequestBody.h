#pragma once

// Members of an operation request. "action" and "parameters" are read
// strictly where a handler needs them (a member of another JSON type throws
// the JSON model's exception, which the frame lets through); the optional
// flags are read leniently (support::booleanAt).

#include "json/Object.h"

#include <string>

namespace plugins {
namespace vdops {

// "parameters"."isDestructive"; false without "parameters". A "parameters"
// that is no object throws.
bool destructiveConfirmed(const json::Object& request);

// True when the member is there (of any type).
bool hasMember(const json::Object& object, const char* name);

} // namespace vdops
} // namespace plugins
