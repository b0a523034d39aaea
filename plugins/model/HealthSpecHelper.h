#pragma once

// The health issues that other resources (enclosures, logical drives,
// physical drives) build into their own documents from the health-spec
// file: the same texts as the health resource's issues, with the
// one operation the caller gives.
//
//     plugins::HealthSpecHelper helper;
//     json::Object spec, issue;
//     if (helper.getHealthSpecByLocale("en-US", spec)) {
//         helper.formHealthJsonObject(spec, issue, "5", parameters, uri, "PHYSICAL-DEVICE", operation);
//     }

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class HUBREX_EXPORT HealthSpecHelper {
public:
    // Reads the health-spec file of the default locale (the argument is not
    // used); false when the file is missing, unreadable or no JSON object.
    bool getHealthSpecByLocale(const std::string& locale, json::Object& spec) const;

    // Fills `issue` with the issue of condition `key` about one element;
    // "operations" holds `operation` alone. The placeholder count is the
    // length of "params" modulo 256. Throws json::Exception when the
    // condition or one of its members is missing or of another type.
    void formHealthJsonObject(const json::Object& spec, json::Object& issue, const std::string& key,
                              json::Array& parameters, const std::string& uri, const std::string& type,
                              const json::Object& operation) const;
};

} // namespace plugins
