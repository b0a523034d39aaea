#include "gateway/PassedOnAnswer.h"

#include "http/HTTPCommand.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <algorithm>

namespace gateway {

namespace {

bool isControlByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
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
    std::string kept = text;
    kept.erase(std::remove_if(kept.begin(), kept.end(), isControlByte), kept.end());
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
