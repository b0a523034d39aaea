#pragma once

// The numbers by which every resource names the drive groups of a
// controller: the order of the array-helper document. A group's number is
// its position in the document's "driveGroup" list, and its name is that
// position in decimal ("2"), preceded by "f" for a foreign group ("f1"),
// as the document's "displayValue" has it. A foreign configuration imported
// onto a free array reference takes its place between the native groups,
// so the native groups' numbers need not run 0, 1, 2.
//
//     const DriveGroupNumbering groups(readArrayHelper(serverId, controllerText, session));
//     if (const DriveGroupNumbering::Group* group = groups.named("3")) ... group->arrays

#include "plugins/framework/ElementIds.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

class HUBREX_EXPORT DriveGroupNumbering {
public:
    struct Group {
        std::size_t position;           // its "name": its place in the "driveGroup" list, or the
                                        // list's size when that names no place
        std::string displayValue;       // its name: "2", "f1"
        bool foreign;                   // named "f" + position
        std::vector<ids::Array> arrays; // the arrays of its spans, in span order
    };

    // The groups of an array-helper document; none when it has no "driveGroup".
    explicit DriveGroupNumbering(const json::Object& arrayHelper);
    // The groups of its "driveGroup" list.
    explicit DriveGroupNumbering(const json::Array& driveGroups);

    // The first group named `displayValue`, compared as text ("00" and "" name
    // none); null when none is.
    const Group* named(const std::string& displayValue) const;
    // The first group with a span on array `arrayRef`; null when none has.
    const Group* holding(ids::Array array) const;
    // The groups with a span on any of `arrays`, each once, in the order
    // of the first array of each: the groups a spare dedicated to those
    // arrays serves (the spans of a RAID 10, 50 or 60 group are arrays of
    // their own). Arrays that no group holds add nothing.
    std::vector<const Group*> holdingAny(const std::vector<ids::Array>& arrays) const;
    // The number of native groups before `group`: its place among the groups
    // of the controller's own configuration (the document's native groups
    // keep their order there, the foreign ones are not yet in it).
    std::size_t nativePosition(const Group& group) const;

    std::size_t size() const { return m_groups.size(); }

private:
    std::vector<Group> m_groups;
};

} // namespace model
} // namespace plugins
