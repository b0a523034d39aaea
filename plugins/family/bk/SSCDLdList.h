#pragma once

// The list of logical drives to cache that POST cacheableLogicalDrives
// hands the controller.

#include "plugins/family/common/BKControllerAccess.h"

#include "json/Array.h"

#include "hubrex_export.h"

namespace plugins {
namespace bk {

// The record (drovex::sscdldlist, zero-filled to its capacity) for the target
// ids of `ldList`: every element a JSON number that lies in 0-255 once cut
// toward zero, at most 261 of them. False for any other list; `record` is
// then not to be sent.
HUBREX_EXPORT bool buildSSCDLdList(const json::Array& ldList, Bytes& record);

} // namespace bk
} // namespace plugins
