#pragma once

// The changes a PUT of a virtual drive asks for, applied to the properties
// part of the drive's information record (its first 32 bytes, the part
// modifyLogicalDriveSettings sends back):
//
//   "name"           the name (at most 15 characters)
//   "enableBGI"      noBGI = 0 for true, 1 for false
//   "setting"        defaultCachePolicy rebuilt from its "readPolicy"
//                    (read ahead when absent), "writePolicy" (write through
//                    when absent) and "ioCachePolicy" (direct I/O when
//                    absent); "accessPolicy" when present
//   "clusterAccess"  bit 2 of byte 25 (1 for "EXCLUSIVE")
//
// Names are those of the Brimlok vocabulary (VirtualDrivePropertyMapper).
// The count is that of the members acted on, "setting" itself not counted.
// Throws utils::InputException "Character length exceeds allowed limit of 15"
// for a longer name, and "Invalid Input" for a member of the wrong JSON kind
// or a name the vocabulary lacks; the record is then left as it was.

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace vdrive {

HUBREX_EXPORT unsigned applyPropertyChanges(const json::Object& request,
                                            const drovex::MutableRecord& properties);

} // namespace vdrive
} // namespace plugins
