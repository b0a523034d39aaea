#pragma once

// The "properties" of the firmware operation descriptors
// (UPLOAD-FILE and FW-FLASH), members in this order: "type", "subType",
// "action" (texts), "isAllowed" (one flag per action), "isRebootRequired"
// (an array of the one flag), "isProgressAvailable" (a bare flag), "state".

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>
#include <vector>

namespace plugins {
namespace model {

struct OperationProperties {
    std::string type;
    std::string subType;
    std::vector<std::string> actions;
    std::vector<bool> allowed;
    bool rebootRequired = false;
    bool progressAvailable = false;
    std::string state;
};

// Writes the members into `target`; a member it already holds keeps its
// place and takes the new value.
HUBREX_EXPORT void buildOperationProperties(const OperationProperties& operation, json::Object& target);

} // namespace model
} // namespace plugins
