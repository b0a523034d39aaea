#pragma once

// The alert message of an event and the display texts of its parameters:
// the event code's entry of the alert-spec file gives the controller
// label, the description and one label per parameter; the parameters become
// display texts by argument kind with the shared argument formatter
// (plugins/model/AlertArgumentFormatter) under the description policy:
// kind 1 needs at least four parameters, the display texts keep their case,
// and after a failure the caller's array stays as it was. Display words come
// from the alert-parameter table of AlertSpecification, kept for the call.

#include "plugins/framework/ElementIds.h"
#include "json/Array.h"

#include <cstdint>
#include <string>

namespace plugins {

class AlertDescription {
public:
    AlertDescription();
    virtual ~AlertDescription();

    // The alert message of an event of `code` and argument kind `kind` (its
    // low 8 bits); appends the display texts of `parameters` to `texts`.
    std::string createGenericAlertString(ids::Controller controllerId, std::uint32_t code, int kind,
                                         const json::Array& parameters, json::Array& texts);
};

} // namespace plugins
