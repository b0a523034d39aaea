#pragma once

// The health-spec file as the health resource uses it on every request:
// the file is read each time, and parsed again only when its text differs
// from the text of the last parse, so an edited file counts at once while
// an unchanged one costs a read.

#include "json/Object.h"

#include "hubrex_export.h"

#include <memory>
#include <string>

namespace plugins {
namespace health {

// The parsed file, shared and never changed; nullptr where readHealthSpec
// answers false (a missing or unreadable file, or no JSON object).
HUBREX_EXPORT std::shared_ptr<const json::Object> currentHealthSpec(const std::string& path);
// The same of the health resource's locale (en-US) file as the configuration names it.
HUBREX_EXPORT std::shared_ptr<const json::Object> currentLocaleHealthSpec();

} // namespace health
} // namespace plugins
