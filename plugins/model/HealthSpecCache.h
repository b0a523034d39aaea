#pragma once

// The health-spec files as the health resource and the documents that state
// health issues use them on every request. Each file's status (device, inode, size, modification and change
// times to the nanosecond) is taken on every call: while it stays as it was at the last read, the parse of
// that read answers without reading the file again. A file modified too recently to tell a later edit of the
// same size apart (an edit within the file system's clock step) is read again on each call until its
// modification time is older, and parsed again only when its text differs, so an edited file counts at once
// while an unchanged one costs a status.

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plugins {
namespace health {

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

} // namespace health
} // namespace plugins
