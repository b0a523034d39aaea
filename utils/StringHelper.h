#pragma once

// In-place string helpers (default C locale classes) and IP-address checks.

#include "utility_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace utils {

class UTILITY_EXPORT StringHelper {
public:
    StringHelper();
    virtual ~StringHelper();

    // The letters A to Z and a to z change case; every other byte (digits,
    // signs, bytes of UTF-8 sequences) stays as it is.
    static void to_upper(std::string& text);
    static void to_lower(std::string& text);
    // Takes the spaces, tabs, line feeds, vertical tabs, form feeds and
    // carriage returns off both ends.
    static void trim(std::string& text);
    // Splits at every separator character; adjacent separators give empty
    // elements, and an empty text gives one empty element.
    static void split(std::vector<std::string>& parts, const std::string& text,
                      const std::string& separators);
    // Replaces every occurrence, left to right, never inside an inserted
    // replacement. An empty search text changes nothing.
    static void replace(std::string& text, const std::string& search, const std::string& replacement);
    // Replaces every character that is not printable.
    static void replacePrintableChar(std::string& text, const std::string& replacement);
    // True when a byte is an ASCII control character (below 0x20, or 0x7F),
    // NUL included; bytes of UTF-8 sequences are not.
    static bool hasControlCharacter(const std::string& text);
    static bool compare_ignore_case(const std::string& left, const std::string& right);
    static bool starts_with(const std::string& text, const std::string& prefix);
    // The hash_combine fold of the characters (each widened as a signed byte).
    static std::int32_t getStringArrayHashCode(const std::string& text);
    // True for a dotted IPv4 address (isIPv4 set) or an IPv6 address (isIPv6
    // set); false for anything else, with the flags unchanged.
    static bool validateIPAddtess(const std::string& address, bool& isIPv4, bool& isIPv6);
};

} // namespace utils
