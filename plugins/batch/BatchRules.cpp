#include "plugins/batch/BatchRules.h"

#include "common/JsonConstants.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <algorithm>

namespace plugins {
namespace batch {

namespace {
// The server's own resources for in-process calls (first segment, lower case).
const char* const INTERNAL_RESOURCES[] = {"event_", "user_", "nexteventsubscriptionuri_"};
const char* const REFUSED_TEMPLATES[] = {"/servers/{server_id}/batch", "/servers/{server_id}/login"};

json::UnknownElement withoutPasswords(const json::UnknownElement& element);

json::Object objectWithoutPasswords(const json::Object& object)
{
    json::Object copy;
    for (const json::Object::Member& member : object) {
        if (!utils::StringHelper::compare_ignore_case(member.name, constants::JsonConstants::PASSWORD)) {
            copy.Insert(json::Object::Member(member.name, withoutPasswords(member.element)), copy.end());
        }
    }
    return copy;
}

// The reader bounds the nesting depth, and with it this recursion.
json::UnknownElement withoutPasswords(const json::UnknownElement& element)
{
    if (element.Is<json::Object>()) {
        return objectWithoutPasswords(element.CastTo<json::Object>());
    }
    if (element.Is<json::Array>()) {
        json::Array copy;
        for (const json::UnknownElement& item : element.CastTo<json::Array>()) {
            copy.Insert(withoutPasswords(item));
        }
        return copy;
    }
    return element;
}
} // namespace

bool refusedInBatch(const http::RestApi& registered)
{
    const http::RestApi::Segments& segments = registered.get_segments();
    auto first = std::find_if(segments.begin(), segments.end(),
                              [](const http::RestApi::Segment& segment) { return !segment.text.empty(); });
    for (const char* internal : INTERNAL_RESOURCES) {
        if (first != segments.end() && first->folded == internal) {
            return true;
        }
    }
    // A resource for in-process calls of other plugins: its path ends in a
    // literal segment that ends in "_".
    if (!segments.empty() && !segments.back().variable && !segments.back().text.empty() &&
        segments.back().text.back() == '_') {
        return true;
    }
    for (const char* refused : REFUSED_TEMPLATES) {
        if (utils::StringHelper::compare_ignore_case(registered.get_uri(), refused)) {
            return true;
        }
    }
    return false;
}

// Path and query out-parameters: written from one split, the names say which is which.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void splitSubRequestPath(const std::string& path, std::string& lowerPath, std::string& query)
{
    const std::string::size_type mark = path.find('?');
    lowerPath = path.substr(0, mark);
    utils::StringHelper::to_lower(lowerPath);
    query = mark == std::string::npos ? std::string() : path.substr(mark + 1);
}

json::Object echoedBody(const json::Object& body, bool ran)
{
    return ran ? objectWithoutPasswords(body) : json::Object();
}

} // namespace batch
} // namespace plugins
