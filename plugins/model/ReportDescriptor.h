#pragma once

// The descriptor of a report operation (the controller's diagnostic report,
// its TTY log): one action, DOWNLOAD, always allowed.

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// {"self", "upon" (of type `uponType`), "properties": {"type": "REPORT",
// "subType", "action", "isAllowed", "isRebootRequired", "isProgressAvailable", "state"}}
HUBREX_EXPORT json::Object reportDescriptor(const std::string& requestUri, const std::string& uponUri,
                                            const std::string& uponType);

} // namespace model
} // namespace plugins
