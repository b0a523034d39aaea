#include "cim/Base64.h"

namespace ostrel {

namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

} // namespace

std::string encodeBase64(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t group = (std::uint32_t(bytes[i]) << 16) |
                                    (left > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        text += ALPHABET[(group >> 18) & 63];
        text += ALPHABET[(group >> 12) & 63];
        text += left > 1 ? ALPHABET[(group >> 6) & 63] : '=';
        text += left > 2 ? ALPHABET[group & 63] : '=';
    }
    return text;
}

std::vector<std::uint8_t> decodeBase64(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t group = 0;
    int count = 0;
    int padding = 0;
    for (const char c : text) {
        if (c == '=') {
            ++padding;
            ++count;
        } else {
            const int value = valueOf(c);
            if (value < 0 || padding > 0) {
                continue;
            }
            group = (group << 6) | std::uint32_t(value);
            ++count;
        }
        if (count == 4) {
            group <<= 6 * padding;
            const int produced = 3 - padding;
            for (int k = 0; k < produced; ++k) {
                bytes.push_back(std::uint8_t(group >> (16 - 8 * k)));
            }
            if (padding > 0) {
                break;
            }
            group = 0;
            count = 0;
        }
    }
    return bytes;
}

} // namespace ostrel
