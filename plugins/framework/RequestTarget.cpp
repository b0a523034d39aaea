#include "plugins/framework/RequestTarget.h"

#include <limits>

namespace plugins {

namespace {

// The identifiers of the route templates and their largest values; a name
// missing here is read within 32 bits.
const std::map<std::string, std::uint64_t>& ranges()
{
    static const std::map<std::string, std::uint64_t> table = {
        {RequestTarget::CONTROLLER_ID, MAX_CONTROLLER_INDEX},
        {RequestTarget::PHYSICAL_DEVICE_ID, MAX_DEVICE_ID},
        {RequestTarget::SPARE_ID, MAX_DEVICE_ID},
        {RequestTarget::ENCLOSURE_ID, MAX_ENCLOSURE_ID},
        {RequestTarget::VIRTUAL_DRIVE_ID, MAX_TARGET_ID},
        {RequestTarget::LOGICAL_DRIVE_ID, MAX_TARGET_ID},
        {RequestTarget::DRIVE_GROUP_ID, MAX_DRIVE_GROUP_ID},
        {RequestTarget::FREE_SPACE_ID, MAX_FREE_SPACE_ID},
        {"{phy_id}", MAX_ELEMENT_NUMBER},
        {"{lane_id}", MAX_ELEMENT_NUMBER},
        {"{connector_id}", MAX_ELEMENT_NUMBER},
        {"{event_id}", MAX_ELEMENT_NUMBER},
    };
    return table;
}

// The absent value of every name, so that id() always has one to give.
const PathId& absent(const std::string& name)
{
    static const std::map<std::string, PathId> known = [] {
        std::map<std::string, PathId> ids;
        for (const auto& range : ranges()) {
            ids.emplace(range.first, PathId(range.second));
        }
        return ids;
    }();
    static const PathId other(MAX_32_BITS);
    auto found = known.find(name);
    return found == known.end() ? other : found->second;
}

} // namespace

PathId::PathId(std::uint64_t maximum) : m_maximum(maximum) {}

PathId::PathId(const std::string& text, std::uint64_t maximum)
    : m_text(text), m_maximum(maximum), m_present(true), m_decimal(!text.empty())
{
    constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9') {
            m_decimal = false;
            m_number = 0;
            return;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        m_number = m_number > (saturated - digit) / 10 ? saturated : m_number * 10 + digit;
    }
}

bool parseDecimalId(const std::string& text, std::uint32_t maximum, std::uint32_t& value)
{
    const PathId id(text, maximum);
    if (!id.inRange()) {
        return false;
    }
    value = id.value();
    return true;
}

RequestTarget::RequestTarget(const ParameterMap& values) : m_values(values)
{
    for (const auto& value : m_values) {
        m_ids.emplace(value.first, PathId(value.second, maximumOf(value.first)));
    }
}

const std::string& RequestTarget::text(const std::string& name) const
{
    static const std::string none;
    auto found = m_values.find(name);
    return found == m_values.end() ? none : found->second;
}

const PathId& RequestTarget::id(const std::string& name) const
{
    auto found = m_ids.find(name);
    return found == m_ids.end() ? absent(name) : found->second;
}

void RequestTarget::markControllerMissing()
{
    auto found = m_ids.find(CONTROLLER_ID);
    if (found != m_ids.end()) {
        found->second.markNamesNothing();
    }
}

std::uint64_t RequestTarget::maximumOf(const std::string& name)
{
    auto found = ranges().find(name);
    return found == ranges().end() ? MAX_32_BITS : found->second;
}

} // namespace plugins
