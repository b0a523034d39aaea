#pragma once

// The alert message of an event and the display texts of its parameters.
// Until the alert texts by argument kind are built, the message is empty and
// no display text is added; the event document already calls it where the
// texts will come from.

#include "json/Array.h"

#include <cstdint>
#include <string>

namespace plugins {

class AlertDescription {
public:
    AlertDescription() = default;
    virtual ~AlertDescription() = default;

    // The alert message of an event of `code` and argument kind `kind`;
    // appends the display texts of `parameters` to `texts`.
    std::string createGenericAlertString(std::uint32_t controllerId, std::uint32_t code, int kind,
                                         const json::Array& parameters, json::Array& texts);
};

} // namespace plugins
