#pragma once

// Named settings of an override, a fault or a raw record, as text: the
// name=value words of a control line or the members of an object of the
// hardware file. One parser per mechanism reads both.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace drovexsim {

using Options = std::map<std::string, std::string>;

class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// name=value words from words[first] on; throws OptionError for a word without '='.
Options optionsOf(const std::vector<std::string>& words, std::size_t first);

// The option's text, or null when it is absent.
const std::string* option(const Options& options, const char* name);

// Decimal, 0x hexadecimal or 0 octal text; throws OptionError naming `what`.
std::uint64_t numberText(const std::string& text, const char* what);
std::uint64_t numberOption(const Options& options, const char* name, std::uint64_t fallback);

// Hexadecimal bytes ("0a1B", spaces allowed between pairs); throws OptionError.
std::vector<std::uint8_t> hexBytes(const std::string& text, const char* what);

// A byte pattern: hexadecimal pairs, ".." for a byte that may hold anything.
struct BytePattern {
    std::vector<std::uint8_t> value;
    std::vector<std::uint8_t> mask; // 0xFF: compared, 0: any

    bool empty() const { return value.empty(); }
    // True when the first bytes of `data` (of `size`) match.
    bool matches(const std::uint8_t* data, std::size_t size) const;
    std::string text() const;
};
BytePattern bytePattern(const std::string& text, const char* what);

// "2024-02-29T12:30:00" (a trailing "Z" allowed), UTC, as seconds since 1970.
std::int64_t dateTimeText(const std::string& text);
std::string dateTimeOf(std::int64_t seconds);

} // namespace drovexsim
