#pragma once

// The configuration record of a virtual drive that a drive group of the
// array scan lists (its "targetId" and "arrayRef"):
//   - native group: the first record with the target id;
//   - foreign group: a record one of whose spans refers to the array; its
//     target id must equal the entry's, except that records with target id
//     255 (foreign drives without one yet) are handed out in turn, the
//     counter `handedOut` (0 at the start of a request) counting those
//     already given.

#include "plugins/framework/ElementIds.h"
#include "plugins/support/ConfigDataView.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>

namespace plugins {
namespace vdrive {

HUBREX_EXPORT bool findDriveGroupRecord(const support::ConfigDataView& config, bool foreign,
                                        ids::Target targetId, ids::Array arrayRef, unsigned& handedOut,
                                        std::size_t& index);

} // namespace vdrive
} // namespace plugins
