#pragma once

// The health-spec files as the health resource and the documents that state
// health issues use them on every request, each parsed again only when it
// changed (utils/ParsedFileCache.h tells how a change is found).

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plugins {
namespace model {

// The parsed file, shared and never changed; nullptr where readHealthSpec
// answers false (a missing or unreadable file, or no JSON object).
HUBREX_EXPORT std::shared_ptr<const json::Object> currentHealthSpec(const std::string& path);
// The same of the health resource's locale (en-US) file as the configuration names it.
HUBREX_EXPORT std::shared_ptr<const json::Object> currentLocaleHealthSpec();
// The same of the default health-spec file, outside the locale folders.
HUBREX_EXPORT std::shared_ptr<const json::Object> currentDefaultHealthSpec();

// How often currentHealthSpec has read a file's text and parsed one, since
// the process started.
struct HealthSpecWork {
    std::uint64_t reads = 0;
    std::uint64_t parses = 0;
};
HUBREX_EXPORT HealthSpecWork healthSpecWork();

} // namespace model
} // namespace plugins
