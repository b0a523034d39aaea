#include "utils/Conversion.h"

#include <boost/algorithm/string/trim.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>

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
    return static_cast<std::int32_t>(std::strtol(text, nullptr, 0));
}

bool Conversion::to_bool(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10) != 0;
}

std::string Conversion::U16ToHexString(std::uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned int>(value));
    return text;
}

std::string Conversion::U64ToHexString(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string Conversion::toHexDump(const std::uint8_t* bytes, std::uint32_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint32_t i = 0; bytes != nullptr && i < length && bytes[i] != 0; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

namespace {

// The characters up to the length or the first zero byte.
template <class Byte> std::string untilZero(const Byte* bytes, std::uint32_t length)
{
    std::string text;
    for (std::uint32_t i = 0; bytes != nullptr && i < length && bytes[i] != 0; ++i) {
        text += static_cast<char>(bytes[i]);
    }
    return text;
}

} // namespace

std::string Conversion::S8ArrayToString(const char* bytes, std::uint32_t length)
{
    std::string text = untilZero(bytes, length);
    boost::algorithm::trim(text);
    return text;
}

std::string Conversion::U8ArrayToString(const std::uint8_t* bytes, std::uint32_t length)
{
    std::string text;
    for (char c : untilZero(bytes, length)) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            text += c;
        }
    }
    return text;
}

} // namespace utils
