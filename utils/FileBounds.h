#pragma once

// The largest file of each kind the server reads (utils/RegularFile.h): a
// larger one is refused before anything is allocated for it. Each bound
// leaves ample room above what an installation ships or writes.

#include <cstdint>

namespace utils {
namespace filebounds {

// Orvik.conf and the other key-value files (event codes, event and
// parameter specifications).
constexpr std::uint64_t KEY_VALUE_FILE_BYTES = std::uint64_t{4} * 1024 * 1024;
// The JSON specifications (health, alerts) and localization files.
constexpr std::uint64_t SPECIFICATION_FILE_BYTES = std::uint64_t{8} * 1024 * 1024;
// The alert configuration, current and default.
constexpr std::uint64_t ALERT_CONFIGURATION_BYTES = std::uint64_t{4} * 1024 * 1024;
// The alert credential key (32 bytes are used).
constexpr std::uint64_t CREDENTIAL_KEY_BYTES = 4096;

// A file of the operating system read whole (os-release, a /sys attribute,
// the mount table of /proc, a /proc/sys setting).
constexpr std::uint64_t SYSTEM_FILE_BYTES = std::uint64_t{4} * 1024 * 1024;

} // namespace filebounds
} // namespace utils
