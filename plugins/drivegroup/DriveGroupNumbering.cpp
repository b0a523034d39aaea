/*
 * Indexes the groups of an array-helper document once, at construction, with the array references
 * of their spans and a foreign mark for display values that begin with 'f'. Lookups scan in
 * document order, so the first match wins, and they return null when nothing matches. The pointers
 * they return lead into this object and are valid only while it lives.
 */
#include "plugins/drivegroup/DriveGroupNumbering.h"

#include "plugins/server/DocumentPaths.h"

#include <algorithm>

namespace plugins {
namespace drivegroup {

DriveGroupNumbering::DriveGroupNumbering(const json::Object& arrayHelper)
{
    const json::Array groups = server::arrayAt(json::UnknownElement(arrayHelper), {"driveGroup"});
    for (std::size_t i = 0; i < groups.Size(); ++i) {
        const std::string name = server::textAt(groups[i], {"displayValue"});
        Group group{i, name, !name.empty() && name[0] == 'f', {}};
        for (const json::UnknownElement& span : server::arrayAt(groups[i], {"span"})) {
            const double reference = server::numberAt(span, {"arrayRef"});
            // Presence is tested apart from the range, as the number alone does not show whether
            // the member was there. The range keeps the cast to 16 bits from losing anything.
            if (server::memberAt(span, {"arrayRef"}) != nullptr && reference >= 0 && reference <= 0xFFFF) {
                group.arrays.push_back(static_cast<std::uint16_t>(reference));
            }
        }
        m_groups.push_back(group);
    }
}

const DriveGroupNumbering::Group* DriveGroupNumbering::named(const std::string& displayValue) const
{
    for (const Group& group : m_groups) {
        if (group.displayValue == displayValue) {
            return &group;
        }
    }
    return nullptr;
}

const DriveGroupNumbering::Group* DriveGroupNumbering::holding(std::uint16_t arrayRef) const
{
    for (const Group& group : m_groups) {
        if (std::find(group.arrays.begin(), group.arrays.end(), arrayRef) != group.arrays.end()) {
            return &group;
        }
    }
    return nullptr;
}

std::size_t DriveGroupNumbering::nativePosition(const Group& group) const
{
    std::size_t native = 0;
    // Counts the native groups ahead of this one. With groups 0, f0 and 1, the last has position 2
    // and native position 1.
    for (std::size_t i = 0; i < group.position && i < m_groups.size(); ++i) {
        native += m_groups[i].foreign ? 0 : 1;
    }
    return native;
}

} // namespace drivegroup
} // namespace plugins
