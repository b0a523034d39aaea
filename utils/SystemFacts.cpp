/*
 * Converts raw operating-system answers, such as os-release text, uname strings, locale names and
 * byte counts, into short forms for display. Only readTextFile takes a path and reads a file; the
 * others work from the value they are given.
 */
#include "utils/SystemFacts.h"

#include "utils/FileBounds.h"
#include "utils/RegularFile.h"

#include <boost/algorithm/string/trim.hpp>

#include <cstring>
#include <sstream>

namespace utils {
namespace systemfacts {

namespace {

// The value of KEY=value in os-release syntax: optionally quoted, with
// backslash escapes inside double quotes.
// The file's text and the key looked for: the key a constant at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string osReleaseValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        boost::algorithm::trim(line);
        // Comparing from position 0 keeps NAME from matching a PRETTY_NAME line, and including the
        // "=" keeps it from matching longer keys that begin with NAME. The first matching line
        // wins.
        if (line.compare(0, key.size() + 1, key + "=") != 0) {
            continue;
        }
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            const char quote = value.front();
            std::string unquoted;
            for (std::size_t i = 1; i + 1 < value.size(); ++i) {
                // The bound keeps the closing quote from being taken as an escaped character, so a
                // backslash right before it stays as text. The value "a\"b" in double quotes
                // becomes a"b.
                if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) {
                    ++i;
                }
                unquoted += value[i];
            }
            return unquoted;
        }
        return value;
    }
    return std::string();
}

} // namespace

std::string osNameFromOsRelease(const std::string& osRelease)
{
    std::string name = osReleaseValue(osRelease, "PRETTY_NAME");
    if (name.empty()) {
        name = osReleaseValue(osRelease, "NAME");
    }
    return name;
}

std::string kernelVersionText(const std::string& release)
{
    unsigned long parts[3] = {0, 0, 0};
    const char* p = release.c_str();
    for (int i = 0; i < 3; ++i) {
        // Parts that are absent stay 0: "6.1-rc2" stops at the "-" and gives "6.1.0". Only a
        // missing first number makes the whole result empty.
        if (*p < '0' || *p > '9') {
            if (i == 0) {
                return std::string();
            }
            break;
        }
        char* end = nullptr;
        parts[i] = std::strtoul(p, &end, 10);
        p = end;
        if (*p != '.') {
            break;
        }
        ++p;
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
           std::to_string(parts[2] & 0xFFFFu);
}

std::string architectureName(const std::string& machine)
{
    if (machine == "x86_64" || machine == "amd64") {
        return "x64";
    }
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686") {
        return "x86";
    }
    if (machine == "aarch64" || machine == "arm64") {
        return "ARM64";
    }
    // "arm64" has already been answered above, so this prefix test is left with names such as
    // "armv7l".
    if (machine.compare(0, 3, "arm") == 0) {
        return "ARM";
    }
    if (machine == "ia64") {
        return "IA64";
    }
    return "Unknown";
}

std::string localeNameFromPosix(const std::string& posixLocale)
{
    // Cutting the encoding and modifier first lets "C.UTF-8" reach the fallback as "C", while
    // "de_DE@euro" becomes "de_DE" and then "de-DE".
    std::string name = posixLocale.substr(0, posixLocale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") {
        return "en-US";
    }
    for (char& c : name) {
        if (c == '_') {
            c = '-';
        }
    }
    return name.substr(0, 85);
}

std::uint64_t bytesToRoundedGiB(std::uint64_t bytes)
{
    const std::uint64_t gib = std::uint64_t(1) << 30;
    // Rounding by the remainder avoids adding half a unit to bytes, which could overflow near the
    // top of the range. 1.5 GiB gives 1 + 1 = 2, and 1.25 GiB gives 1.
    return bytes / gib + ((bytes % gib) >= gib / 2 ? 1 : 0);
}

std::string errorText(int error)
{
    char buffer[256] = {0};
    // GNU strerror_r returns the text, which may or may not be the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return boost::algorithm::trim_copy(std::string(text ? text : ""));
}

bool readTextFile(const std::string& path, std::string& text)
{
    std::string error;
    // The error text is dropped here; the caller learns only whether the read succeeded.
    return readSystemFile(path, filebounds::SYSTEM_FILE_BYTES, text, error) == RegularFileStatus::Ok;
}

} // namespace systemfacts
} // namespace utils
