/*
 * Converts integers and raw byte arrays to text, and text back to integers, keeping nothing
 * between calls. The two 64-bit hexadecimal forms share hexText and differ only in digit case. The
 * two array-to-text methods share untilZero and differ in how they treat white space. A null
 * pointer is met with 0 or an empty text before it is read.
 */
#include "utils/Conversion.h"

#include <boost/algorithm/string/trim.hpp>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace utils {

std::string Conversion::to_string(std::uint64_t value)
{
    return std::to_string(value);
}

std::uint32_t Conversion::is_numeric(const char* text)
{
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    // Signs, blanks and points are not digits, so "-1" and "1.5" give 0. The cast keeps bytes
    // above 127 within the range isdigit accepts.
    for (; *text != '\0'; ++text) {
        if (!std::isdigit(static_cast<unsigned char>(*text))) {
            return 0;
        }
    }
    return 1;
}

std::int32_t Conversion::hexStringto_int(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    // "0x1F" gives 31 and "010" gives 8; reading ends at the first character that is no digit of
    // the base, so "12abc" gives 12.
    return static_cast<std::int32_t>(std::strtol(text, nullptr, 0));
}

bool Conversion::to_bool(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10) != 0;
}

std::string Conversion::U16ToHexString(std::uint16_t value)
{
    static const char digits[] = "0123456789abcdef";
    const char text[] = {'0',
                         'x',
                         digits[(value >> 12) & 0xF],
                         digits[(value >> 8) & 0xF],
                         digits[(value >> 4) & 0xF],
                         digits[value & 0xF]};
    // The array has no terminating zero, so its size must be passed.
    return std::string(text, sizeof text);
}

namespace {

// "0x" and the value's hexadecimal digits without leading zeros ("0x0" for 0).
std::string hexText(std::uint64_t value, const char* digits)
{
    // Room for the longest result, "0x" and 16 digits. It is filled from the end because the
    // lowest digit comes out first.
    char text[18];
    char* const end = text + sizeof text;
    char* first = end;
    do {
        *--first = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *--first = 'x';
    *--first = '0';
    return std::string(first, end);
}

} // namespace

std::string Conversion::U64ToHexString(std::uint64_t value)
{
    return hexText(value, "0123456789abcdef");
}

std::string Conversion::U64ToUpperHexString(std::uint64_t value)
{
    return hexText(value, "0123456789ABCDEF");
}

std::string Conversion::toHexDump(const std::uint8_t* bytes, std::uint32_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The bytes 12 AB 00 34 give "12AB".
    for (std::uint32_t i = 0; bytes != nullptr && i < length && bytes[i] != 0; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

namespace {

// The characters up to the length or the first zero byte.
template <class Byte> std::string_view untilZero(const Byte* bytes, std::uint32_t length)
{
    if (bytes == nullptr) {
        return std::string_view();
    }
    const void* zero = std::memchr(bytes, 0, length);
    const std::size_t size =
        zero == nullptr ? length : static_cast<std::size_t>(static_cast<const Byte*>(zero) - bytes);
    // The view points into the caller's array; both callers copy the characters before they
    // return.
    return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

} // namespace

std::string Conversion::S8ArrayToString(const char* bytes, std::uint32_t length)
{
    std::string text(untilZero(bytes, length));
    boost::algorithm::trim(text);
    return text;
}

std::string Conversion::U8ArrayToString(const std::uint8_t* bytes, std::uint32_t length)
{
    const std::string_view characters = untilZero(bytes, length);
    std::string text;
    text.reserve(characters.size());
    for (char c : characters) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            text += c;
        }
    }
    return text;
}

} // namespace utils
