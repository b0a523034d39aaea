#include "plugins/family/common/DeviceDocument.h"

#include <cmath>

namespace plugins {
namespace family {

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

std::uint64_t countMember(const json::UnknownElement& root, MemberPath path)
{
    const json::UnknownElement* at = server::memberAt(root, path);
    if (at == nullptr) {
        return 0;
    }
    if (at->Is<json::UInt64>()) {
        return at->CastTo<json::UInt64>().Value();
    }
    if (at->Is<json::Number>()) {
        const double count = at->CastTo<json::Number>().Value();
        // Negative, not-a-number and out-of-range values hold no count.
        if (!(count >= 0) || count >= std::ldexp(1.0, 64)) {
            return 0;
        }
        return static_cast<std::uint64_t>(count);
    }
    return 0;
}

std::uint64_t coercedBlocks(const json::UnknownElement& drive)
{
    return countMember(drive, {"properties", "size", "coerced", "512blocks"});
}

double smallestCoercedBlocks(const json::Array& drives)
{
    double smallest = std::ldexp(1.0, 64);
    for (const json::UnknownElement& drive : drives) {
        const double blocks = static_cast<double>(coercedBlocks(drive));
        if (blocks < smallest) {
            smallest = blocks;
        }
    }
    return smallest;
}

std::string raidLevelName(std::uint8_t raidId, const json::Array& raidLevels)
{
    for (const json::UnknownElement& level : raidLevels) {
        if (static_cast<std::uint8_t>(static_cast<std::int64_t>(numberMember(level, {"raidId"}))) == raidId) {
            return textMember(level, {"raidLevel"});
        }
    }
    return std::string();
}

} // namespace family
} // namespace plugins
