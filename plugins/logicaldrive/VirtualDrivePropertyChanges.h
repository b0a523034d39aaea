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
// True with `changes` the count of the members acted on, "setting" itself
// not counted. False, the record left as it was, with the first refusal met
// answered on `reply` (which carries no failure when called): nameTooLong
// for a longer name, invalidInput for a name of two lines, a member of the
// wrong JSON kind or a name the vocabulary lacks.

#include "controllerlib/RecordAccess.h"
#include "plugins/support/Reply.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace vdrive {

HUBREX_EXPORT bool applyPropertyChanges(const json::Object& request, const drovex::MutableRecord& properties,
                                        support::Reply& reply, unsigned& changes);

} // namespace vdrive
} // namespace plugins
