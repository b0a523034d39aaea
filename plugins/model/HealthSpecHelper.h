#pragma once

// The health issues that other resources (enclosures, logical drives,
// physical drives) build into their own documents from the health-spec
// file: the same texts as the health resource's issues, with the
// one operation the caller gives.
//
//     json::Object issue;
//     if (const auto spec = model::currentDefaultHealthSpec()) {
//         HealthSpecHelper().formHealthJsonObject(*spec, issue, "5", parameters, uri, "PHYSICAL-DEVICE",
//         operation);
//     }

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

namespace model {

class HUBREX_EXPORT HealthSpecHelper {
public:
    // Fills `issue` with the issue of condition `key` about one element;
    // "operations" holds `operation` alone. The placeholder count is the
    // length of "params" modulo 256. Throws json::Exception when the
    // condition or one of its members is missing or of another type.
    void formHealthJsonObject(const json::Object& spec, json::Object& issue, const std::string& key,
                              json::Array& parameters, const std::string& uri, const std::string& type,
                              const json::Object& operation) const;
};

} // namespace model
} // namespace plugins
