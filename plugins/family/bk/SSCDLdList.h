#pragma once

// The list of logical drives to cache that POST cacheableLogicalDrives
// hands the controller.

#include "plugins/family/common/BKControllerAccess.h"

#include "json/Array.h"

#include "hubrex_export.h"

namespace plugins {
namespace bk {

// The record (drovex::sscdldlist, zero-filled to its capacity) for the target
// ids of `ldList`: every element a whole JSON number of 0-255 (a fraction
// such as -0.5 or 2.9 names no target id, never the one below it), at most
// 261 of them. False for any other list; `record` is then not to be sent.
HUBREX_EXPORT bool buildSSCDLdList(const json::Array& ldList, Bytes& record);

} // namespace bk
} // namespace plugins
