/*
 * Reads typed values out of JSON drive documents, giving a default where a member is missing or of
 * another type. Text and numbers go straight to the server path helpers; the other readers check
 * the element's type before casting.
 */
#include "plugins/family/bk/DeviceDocument.h"

#include <cmath>

namespace plugins {
namespace bk {

std::string textMember(const json::UnknownElement& root, MemberPath path)
{
    return server::textAt(root, path);
}

bool booleanMember(const json::UnknownElement& root, MemberPath path)
{
    const json::UnknownElement* at = server::memberAt(root, path);
    return at != nullptr && at->Is<json::Boolean>() && at->CastTo<json::Boolean>().Value();
}

double numberMember(const json::UnknownElement& root, MemberPath path)
{
    return server::numberAt(root, path);
}

json::Array arrayMember(const json::Object& object, const std::string& name)
{
    const auto member = object.Find(name);
    if (member == object.end() || !member->element.Is<json::Array>()) {
        return json::Array();
    }
    return member->element.CastTo<json::Array>();
}

std::uint64_t coercedBlocks(const json::UnknownElement& drive)
{
    const json::UnknownElement* at = server::memberAt(drive, {"properties", "size", "coerced", "512blocks"});
    if (at == nullptr) {
        return 0;
    }
    // Read as an integer, since a double is exact only up to 2^53.
    if (at->Is<json::UInt64>()) {
        return at->CastTo<json::UInt64>().Value();
    }
    if (at->Is<json::Number>()) {
        const double blocks = at->CastTo<json::Number>().Value();
        // Negative, not-a-number and out-of-range values hold no block count.
        if (!(blocks >= 0) || blocks >= std::ldexp(1.0, 64)) {
            return 0;
        }
        // The range check above keeps this conversion defined; a fraction is cut off, so 7.9 gives
        // 7.
        return static_cast<std::uint64_t>(blocks);
    }
    return 0;
}

} // namespace bk
} // namespace plugins
