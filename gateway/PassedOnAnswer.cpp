/*
 * Filters what a managed server answered before it is passed on: the status against a fixed list,
 * the Link value as a whole, and the JSON document text by text. The document overload and cleaned
 * call each other, so objects and arrays are rebuilt at any depth, and the texts in them go
 * through the text overload, which asks utf8SequenceAt about bytes beyond ASCII. No state is kept,
 * and the arguments stay as they were.
 */
#include "gateway/PassedOnAnswer.h"

#include "http/HTTPCommand.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <algorithm>

namespace gateway {

namespace {

bool isControlByte(char c)
{
    // Plain char may be signed: without the cast 0x85 would be negative, compare below 0x20 and
    // count as a control byte.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The length of the well-formed UTF-8 sequence of a character beyond ASCII
// at `at` (RFC 3629: no overlong form, no surrogate, nothing past U+10FFFF);
// 0 when the byte there starts none.
std::size_t utf8SequenceAt(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        // Past the end reads as 0, which is no continuation byte, so a sequence cut off by the end
        // of the text fails the checks below without a read beyond it.
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned char lead = byte(0);
    // 0xC0 and 0xC1 could start only overlong forms, and 0xF5 and above only values past U+10FFFF,
    // so they get length 0 like a stray continuation byte.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    const unsigned int second = byte(1);
    // The second byte carries the limits the lead cannot: E0 80 AF would be an overlong slash,
    // hence 0xA0 as the lowest after 0xE0, and ED A0 80 would be the surrogate U+D800, hence 0x9F
    // as the highest after 0xED.
    const unsigned int lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned int highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (length == 0 || second < lowest || second > highest) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return 0;
        }
    }
    return length;
}

json::UnknownElement cleaned(const json::UnknownElement& element)
{
    if (element.Is<json::String>()) {
        return json::String(withoutControlBytes(element.CastTo<json::String>().Value()));
    }
    if (element.Is<json::Object>()) {
        return withoutControlBytes(element.CastTo<json::Object>());
    }
    if (element.Is<json::Array>()) {
        json::Array array;
        for (const json::UnknownElement& item : element.CastTo<json::Array>()) {
            array.Insert(cleaned(item));
        }
        return array;
    }
    return element;
}

} // namespace

bool isOwnStatus(long status)
{
    using HTTP = http::HTTPCommand;
    static const long own[] = {HTTP::HTTP_SUCCESS_OK,
                               HTTP::HTTP_SUCCESS_CREATED,
                               HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST,
                               HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED,
                               HTTP::HTTP_CLIENT_ERROR_FORBIDDEN,
                               HTTP::HTTP_CLIENT_ERROR_NOT_FOUND,
                               HTTP::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED,
                               HTTP::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT,
                               HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE,
                               HTTP::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE,
                               HTTP::HTTP_CLIENT_ERROR_UNSUPPORTED_MEDIA_TYPE,
                               HTTP::HTTP_CLIENT_ERROR_UNPROCESSABLE_ENTITY,
                               HTTP::HTTP_SERVER_ERROR_INTERNAL};
    return std::find(std::begin(own), std::end(own), status) != std::end(own);
}

std::string passedOnLink(const std::string& link)
{
    const bool printable = std::all_of(link.begin(), link.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F;
    });
    return printable ? link : std::string();
}

std::string withoutControlBytes(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (!isControlByte(text[at])) {
                kept += text[at];
            }
            ++at;
            continue;
        }
        const std::size_t length = utf8SequenceAt(text, at);
        // Only this one byte is dropped and the scan resumes at the next, so of C3 41 the "A"
        // stays.
        if (length == 0) {
            ++at;
            continue;
        }
        kept.append(text, at, length);
        at += length;
    }
    return kept;
}

json::Object withoutControlBytes(const json::Object& document)
{
    json::Object kept;
    for (const json::Object::Member& member : document) {
        kept[withoutControlBytes(member.name)] = cleaned(member.element);
    }
    return kept;
}

} // namespace gateway
