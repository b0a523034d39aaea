#pragma once

// Facts of the machine read from Linux: the text helpers are separate from
// the reads so that tests can feed them any machine's answers.

#include "utility_export.h"

#include <cstdint>
#include <string>

namespace utils {
namespace systemfacts {

// PRETTY_NAME (else NAME) of an os-release text, unquoted; empty when absent.
UTILITY_EXPORT std::string osNameFromOsRelease(const std::string& osRelease);

// "major.minor.patch" of a kernel release such as "6.1.0-18-amd64", the
// patch cut to its low 16 bits; empty when the release has no leading number.
UTILITY_EXPORT std::string kernelVersionText(const std::string& release);

// The architecture name of a uname machine text: "x64", "x86", "ARM",
// "ARM64", "IA64" or "Unknown".
UTILITY_EXPORT std::string architectureName(const std::string& machine);

// The locale name ("en-US") of a POSIX locale text ("en_US.UTF-8"); the C and
// POSIX locales and an empty text give "en-US".
UTILITY_EXPORT std::string localeNameFromPosix(const std::string& posixLocale);

// Bytes in units of 2^30, rounded half away from zero.
UTILITY_EXPORT std::uint64_t bytesToRoundedGiB(std::uint64_t bytes);

// The operating system's text for an error number, trimmed.
UTILITY_EXPORT std::string errorText(int error);

// Reads a whole file of the operating system (utils::readSystemFile within
// filebounds::SYSTEM_FILE_BYTES): false when it is missing, no regular file,
// too large or unreadable; a FIFO or device never makes it wait.
UTILITY_EXPORT bool readTextFile(const std::string& path, std::string& text);

} // namespace systemfacts
} // namespace utils
