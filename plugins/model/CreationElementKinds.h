#pragma once

// The kinds and ranges of the members of one creation element (a new drive
// group with its virtual drives and spares), checked before a creation
// sends anything: a RAID level that names no level, drives or spans that are
// no list, a size that is no number... refuse the element rather than
// becoming level 0 or an empty list.

#include "plugins/model/DriveGroupCreationRequest.h"

#include "json/Elements.h"

#include "hubrex_export.h"

namespace plugins {
namespace model {

// True when every member of `element` that the creation reads is of its
// kind and range (absent members pass); false too when `element` is no
// object. `spanCounts`: the spans are drive counts (the virtual-drive
// creation's), not objects. A group or spares key left empty ("") names a
// member the element does not hold, and its rules are left out.
HUBREX_EXPORT bool creationElementKinds(const json::UnknownElement& element, const CreationKeys& keys,
                                        bool spanCounts);

} // namespace model
} // namespace plugins
