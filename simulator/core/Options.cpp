/*
 * Turns text settings into typed values and back: name=value words into a map, and the texts in it
 * into numbers, byte patterns or times. Malformed text ends in an OptionError that quotes it or
 * names the setting, so callers need no error returns. hexBytes and bytePattern share readPairs,
 * which keeps value and mask at equal length, and BytePattern::matches relies on that.
 */
#include "simulator/core/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace drovexsim {

Options optionsOf(const std::vector<std::string>& words, std::size_t first)
{
    Options options;
    for (std::size_t i = first; i < words.size(); ++i) {
        auto eq = words[i].find('=');
        // Splits at the first '=', so a=b=c gives a the text b=c. An empty value is accepted, an
        // empty name is not, and a repeated name keeps its last value.
        if (eq == std::string::npos || eq == 0) {
            throw OptionError("expected name=value: " + words[i]);
        }
        options[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return options;
}

const std::string* option(const Options& options, const char* name)
{
    auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second;
}

std::uint64_t numberText(const std::string& text, const char* what)
{
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it, so an older error would otherwise be
    // taken for this one.
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // Empty text would parse as 0, and -1 would wrap to the largest value, so both are refused
    // here. Text such as 12x stops short of the terminator and is refused too.
    if (text.empty() || text[0] == '-' || end == nullptr || *end != '\0' || errno != 0) {
        throw OptionError(std::string("bad ") + what + ": " + text);
    }
    return v;
}

std::uint64_t numberOption(const Options& options, const char* name, std::uint64_t fallback)
{
    const std::string* text = option(options, name);
    // The fallback serves an absent option only; bad text still throws.
    return text ? numberText(*text, name) : fallback;
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Pairs of hexadecimal digits; `wildcard` accepts ".." as a byte of mask 0.
BytePattern readPairs(const std::string& text, const char* what, bool wildcard)
{
    std::string digits;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            digits += c;
        }
    }
    if (digits.size() % 2 != 0) {
        throw OptionError(std::string(what) + " has an odd number of digits");
    }
    BytePattern p;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // The value stays 0 under a mask of 0, because matches compares the masked data byte with
        // the value.
        if (wildcard && digits[i] == '.' && digits[i + 1] == '.') {
            p.value.push_back(0);
            p.mask.push_back(0);
            continue;
        }
        int hi = hexDigit(digits[i]);
        int lo = hexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) {
            throw OptionError(std::string(what) + " is not hexadecimal: " + text);
        }
        p.value.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        p.mask.push_back(0xFF);
    }
    return p;
}

} // namespace

std::vector<std::uint8_t> hexBytes(const std::string& text, const char* what)
{
    return readPairs(text, what, false).value;
}

BytePattern bytePattern(const std::string& text, const char* what)
{
    return readPairs(text, what, true);
}

bool BytePattern::matches(const std::uint8_t* data, std::size_t size) const
{
    // A pattern longer than the data cannot match; an empty one matches anything.
    if (value.size() > size) {
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if ((data[i] & mask[i]) != value[i]) {
            return false;
        }
    }
    return true;
}

std::string BytePattern::text() const
{
    std::string out;
    char pair[3];
    for (std::size_t i = 0; i < value.size(); ++i) {
        std::snprintf(pair, sizeof(pair), "%02x", value[i]);
        out += mask[i] ? pair : "..";
    }
    return out;
}

std::int64_t dateTimeText(const std::string& text)
{
    std::tm tm{};
    char tail[3] = {};
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%2s", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                        &tm.tm_hour, &tm.tm_min, &tm.tm_sec, tail);
    // The seventh field catches up to two trailing characters, so a lone Z passes while Zx or any
    // other ending is refused.
    bool tailOk = n == 6 || (n == 7 && std::string(tail) == "Z");
    if (!tailOk || tm.tm_year < 2000 || tm.tm_year > 2099 || tm.tm_mon < 1 || tm.tm_mon > 12 ||
        tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59) {
        throw OptionError("expected a time YYYY-MM-DDTHH:MM:SS from 2000 to 2099: " + text);
    }
    // tm counts years from 1900 and months from 0, so 2024-02 becomes 124 and 1. timegm reads the
    // fields as UTC, independent of the local time zone.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&tm));
}

std::string dateTimeOf(std::int64_t seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

} // namespace drovexsim
