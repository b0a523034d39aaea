/*
 * Reads the "driveGroup" list once, in the constructor, and answers lookups by name, by array and
 * by native order from that copy. The lookups hand out pointers into the object's own vector, so
 * they must not outlive it.
 */
#include "plugins/model/DriveGroupNumbering.h"

#include "plugins/support/MemberReads.h"

#include <algorithm>

namespace plugins {
namespace model {

DriveGroupNumbering::DriveGroupNumbering(const json::Object& arrayHelper)
    : DriveGroupNumbering(support::arrayAt(arrayHelper, "driveGroup"))
{
}

DriveGroupNumbering::DriveGroupNumbering(const json::Array& groups)
{
    for (std::size_t i = 0; i < groups.Size(); ++i) {
        const std::string name = support::textAt(groups[i], "displayValue");
        // The readers take the group at its "name"; the scan writes its place there.
        const double place = support::numberAt(groups[i], "name");
        // Checked before the cast, since converting an out-of-range double is undefined. With
        // three groups, "name" 2 gives 2, while 3, -1 or NaN gives 3.
        const std::size_t position = place >= 0 && place < static_cast<double>(groups.Size())
                                         ? static_cast<std::size_t>(place)
                                         : groups.Size();
        // Only the leading "f" makes a group foreign, so one without a name counts as native.
        Group group{position, name, !name.empty() && name[0] == 'f', {}};
        for (const json::UnknownElement& span : support::arrayAt(groups[i], "span")) {
            const double reference = support::numberAt(span, "arrayRef");
            // Other spans are skipped, so `arrays` can be shorter than the span list; 65536 is
            // dropped, not wrapped to 0.
            if (json::find<json::UnknownElement>(span, "arrayRef") != nullptr && reference >= 0 &&
                reference <= 0xFFFF) {
                group.arrays.emplace_back(static_cast<std::uint16_t>(reference));
            }
        }
        m_groups.push_back(group);
    }
}

const DriveGroupNumbering::Group* DriveGroupNumbering::named(const std::string& displayValue) const
{
    if (displayValue.empty()) {
        return nullptr; // a group without "displayValue" is named by nothing
    }
    for (const Group& group : m_groups) {
        if (group.displayValue == displayValue) {
            return &group;
        }
    }
    return nullptr;
}

const DriveGroupNumbering::Group* DriveGroupNumbering::holding(ids::Array array) const
{
    for (const Group& group : m_groups) {
        if (std::find(group.arrays.begin(), group.arrays.end(), array) != group.arrays.end()) {
            return &group;
        }
    }
    return nullptr;
}

std::vector<const DriveGroupNumbering::Group*>
DriveGroupNumbering::holdingAny(const std::vector<ids::Array>& arrays) const
{
    std::vector<const Group*> groups;
    for (const ids::Array array : arrays) {
        const Group* group = holding(array);
        // Comparing addresses is enough, because holding() returns pointers into the same vector.
        if (group != nullptr && std::find(groups.begin(), groups.end(), group) == groups.end()) {
            groups.push_back(group);
        }
    }
    return groups;
}

std::size_t DriveGroupNumbering::nativePosition(const Group& group) const
{
    std::size_t native = 0;
    // Walks list places: for "0", "f1", "2", group "2" gets 1. A group whose position is the
    // list's size gets the count of all native groups.
    for (std::size_t i = 0; i < group.position && i < m_groups.size(); ++i) {
        native += m_groups[i].foreign ? 0 : 1;
    }
    return native;
}

} // namespace model
} // namespace plugins
