/*
 * Byte-wise text helpers that keep no state between calls: the editing functions rewrite the
 * caller's string in place, split fills the caller's vector, and the rest only compute an answer
 * from the text. Case changes, trimming and the control-character test compare against fixed ASCII
 * values, so no locale can alter them, whereas replacePrintableChar and compare_ignore_case use
 * library classification that follows the locale.
 */
#include "utils/StringHelper.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/address_v6.hpp>

#include <algorithm>
#include <cctype>

namespace utils {

StringHelper::StringHelper() = default;

StringHelper::~StringHelper() = default;

// The request core changes the case of every request's path and trims
// every cookie: a locale's character tables, looked up byte by byte, cost
// more than the rest of the parsing.

void StringHelper::to_upper(std::string& text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

void StringHelper::to_lower(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

void StringHelper::trim(std::string& text)
{
    static const char* const SPACES = " \t\n\v\f\r";
    // Searching from the end settles two cases at once: npos means the text is empty or all
    // spaces. Past this check, the search from the front is certain to find a character.
    const std::size_t last = text.find_last_not_of(SPACES);
    if (last == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(last + 1);
    text.erase(0, text.find_first_not_of(SPACES));
}

void StringHelper::split(std::vector<std::string>& parts, const std::string& text,
                         const std::string& separators)
{
    // The text must not be an element of parts, since this destroys the old elements before the
    // text is read.
    parts.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find_first_of(separators, start);
        if (at == std::string::npos) {
            // The remainder is added even when nothing follows the last separator: "a,,b" split at
            // "," gives "a", "" and "b", and "a," gives "a" and "". In the second case start
            // equals the text's size, which the substring constructor accepts.
            parts.emplace_back(text, start);
            return;
        }
        parts.emplace_back(text, start, at - start);
        start = at + 1;
    }
}

void StringHelper::replace(std::string& text, const std::string& search, const std::string& replacement)
{
    if (!search.empty()) {
        boost::algorithm::replace_all(text, search, replacement);
    }
}

void StringHelper::replacePrintableChar(std::string& text, const std::string& replacement)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // The cast keeps bytes from 0x80 up non-negative; isprint is undefined for negative values
        // other than EOF.
        if (std::isprint(static_cast<unsigned char>(c))) {
            result += c;
        } else {
            result += replacement;
        }
    }
    text.swap(result);
}

bool StringHelper::hasControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool StringHelper::compare_ignore_case(const std::string& left, const std::string& right)
{
    return boost::algorithm::iequals(left, right);
}

bool StringHelper::starts_with(const std::string& text, const std::string& prefix)
{
    return boost::algorithm::starts_with(text, prefix);
}

std::int32_t StringHelper::getStringArrayHashCode(const std::string& text)
{
    std::uint32_t seed = 0;
    for (char c : text) {
        // Going through signed char gives the same hash whether plain char is signed or not: byte
        // 0xE9 always widens to 0xFFFFFFE9.
        const std::uint32_t value =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        // Unsigned arithmetic lets the sum wrap at 32 bits without undefined behaviour. For "a"
        // the seed goes from 0 to 0x61 + 0x9E3779B9 = 0x9E377A1A.
        seed ^= value + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    }
    return static_cast<std::int32_t>(seed);
}

bool StringHelper::validateIPAddtess(const std::string& address, bool& isIPv4, bool& isIPv6)
{
    try {
        boost::system::error_code error;
        boost::asio::ip::make_address_v4(address, error);
        if (!error) {
            isIPv4 = true;
            isIPv6 = false;
            return true;
        }
        boost::asio::ip::make_address_v6(address, error);
        if (!error) {
            isIPv4 = false;
            isIPv6 = true;
            return true;
        }
    } catch (...) {
        // Any parser error means "not an address".
    }
    return false;
}

} // namespace utils
