/*
 * Converts bytes to padded Base64 text and back, three bytes to four characters. The string
 * functions cut the input into groups and zero-fill a short last one, and the block functions
 * shift the bits. Encoding yields whole groups of four, while decoding also accepts text without
 * its padding.
 */
#include "utils/Conversion.h"

#include "utils/Logger.h"

#include <algorithm>

namespace utils {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1 for any other character.
int sextet(char c)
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

// `length` is the number of real bytes, 1 to 3. The others must be zero, since in[1] feeds out[1]
// even when length is 1: "M" gives "TQ==".
void Conversion::encodeblock(const std::uint8_t in[3], char out[4], int length)
{
    LOG_FUNCTION_ENTRY();
    out[0] = kAlphabet[in[0] >> 2];
    out[1] = kAlphabet[((in[0] & 0x03) << 4) | (in[1] >> 4)];
    out[2] = length > 1 ? kAlphabet[((in[1] & 0x0f) << 2) | (in[2] >> 6)] : '=';
    out[3] = length > 2 ? kAlphabet[in[2] & 0x3f] : '=';
}

std::string Conversion::encodeStringtoBase64(const std::string& text)
{
    LOG_FUNCTION_ENTRY();
    std::string encoded;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    encoded.reserve((text.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < text.size(); i += 3) {
        std::uint8_t in[3] = {0, 0, 0};
        const int length = static_cast<int>(std::min<std::size_t>(3, text.size() - i));
        for (int j = 0; j < length; ++j) {
            in[j] = static_cast<std::uint8_t>(text[i + j]);
        }
        char out[4];
        encodeblock(in, out, length);
        encoded.append(out, 4);
    }
    return encoded;
}

// Takes 6-bit values, not characters. The casts drop the high bits already used in the byte
// before: 19, 22, 5, 46 give 77, 97, 110, which is "Man".
void Conversion::decodeblock(const std::uint8_t in[4], std::uint8_t out[3])
{
    out[0] = static_cast<std::uint8_t>((in[0] << 2) | (in[1] >> 4));
    out[1] = static_cast<std::uint8_t>((in[1] << 4) | (in[2] >> 2));
    out[2] = static_cast<std::uint8_t>((in[2] << 6) | in[3]);
}

std::string Conversion::decodeStringtoBase64(const std::string& text)
{
    std::string decoded;
    std::uint8_t group[4];
    int count = 0;
    for (char c : text) {
        const int value = sextet(c);
        if (value < 0) {
            break; // "=" or a character outside the alphabet ends the input
        }
        group[count++] = static_cast<std::uint8_t>(value);
        if (count == 4) {
            std::uint8_t out[3];
            decodeblock(group, out);
            decoded.append(reinterpret_cast<const char*>(out), 3);
            count = 0;
        }
    }
    // Two leftover values carry one byte and three carry two, hence count - 1. A single one holds
    // only 6 bits, less than a byte, and is dropped.
    if (count >= 2) {
        for (int j = count; j < 4; ++j) {
            group[j] = 0;
        }
        std::uint8_t out[3];
        decodeblock(group, out);
        decoded.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(count - 1));
    }
    return decoded;
}

} // namespace utils
