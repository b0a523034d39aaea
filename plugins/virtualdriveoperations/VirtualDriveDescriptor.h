#pragma once

// The virtual-drive form of the operation descriptor
// (plugins/model/OperationDescriptor.h):
//
//   {"self": {"uri": <request URI>, "type": "OPERATION"},
//    "upon": {"uri": <request URI cut before "/operations/<TYPE>">, "type": "VIRTUAL-DRIVE"},
//    "properties": {...}, "parameters": {...}}
//
// Each operation builds "properties" in its own order.

#include "json/Object.h"

#include "hubrex_export.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace plugins {
namespace vdops {

// The request URI cut before its first "/operations/" + `type` (case
// sensitive); the whole URI when that is not in it.
HUBREX_EXPORT std::string uponUri(const std::string& requestUri, const std::string& type);

// "self" and "upon" of the descriptor of operation `type`.
HUBREX_EXPORT json::Object descriptorHead(const std::string& requestUri, const std::string& type);

// The first members of "properties": "type", "subType" "NONE", "action"
// and "isAllowed" (one flag per action).
HUBREX_EXPORT json::Object propertiesStart(const char* type, std::initializer_list<const char*> actions,
                                           const std::vector<bool>& allowed);
// The same, then "isRebootRequired" (false for each action).
HUBREX_EXPORT json::Object propertiesHead(const char* type, std::initializer_list<const char*> actions,
                                          const std::vector<bool>& allowed);

} // namespace vdops
} // namespace plugins
