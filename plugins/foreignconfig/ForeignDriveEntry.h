#pragma once

// A drive of the older foreign-configuration documents (the configuration
// after import, the foreign spare drives), read from the drive's own
// resource as GET .../controllers/<c>/physicalDevices/<d> answers it: its
// members under "value"/"properties".

#include "json/Elements.h"

#include <string>

namespace plugins {
namespace foreignconfig {

// Whether the drive carries a foreign configuration ("isForeign").
bool reportsForeign(const json::Object& driveAnswer);

// The entry of the drive in a span or the spare list: its "state", its
// "enclosure", whether it is a dedicated spare, `slotNumber`, its raw size
// in a suitable unit and the older path's URI (the URI prefix + `path`).
json::Object driveEntry(const json::Object& driveAnswer, bool dedicated,
                        const json::UnknownElement& slotNumber, const std::string& path);

// The drive's slot ("slot"), as a number when it is one.
json::UnknownElement slotOf(const json::Object& driveAnswer);

} // namespace foreignconfig
} // namespace plugins
