#pragma once

// Small value shapes of the controller documents: identifiers from records
// as hexadecimal texts, sizes and temperatures as {"value", "unit"} objects
// (as a tree, or as a member through a builder).

#include "json/Builder.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

// "0x" and exactly four lower-case hexadecimal digits: 0x00ff.
HUBREX_EXPORT std::string hexId16(std::uint16_t id);
// "0x" and the lower-case hexadecimal digits without leading zeros: 0x500605b0.
HUBREX_EXPORT std::string hexAddress64(std::uint64_t address);

// {"value": value, "unit": unit}
HUBREX_EXPORT json::Object sizeObject(double value, const std::string& unit);
// {"value": celsius, "unit": "C"}
HUBREX_EXPORT json::Object temperatureObject(double celsius);
// The member `name` {"value": value, "unit": unit}, through the builder of
// the object that holds it.
HUBREX_EXPORT void addSize(json::ObjectBuilder& object, json::Name name, double value,
                           const std::string& unit);

// The link of a controller under the configured URI prefix:
// <prefix>/servers/<serverId>/controllers/<controllerText>, both ids as
// they came in the request path.
HUBREX_EXPORT std::string controllerUri(const std::string& serverId, const std::string& controllerText);

} // namespace support
} // namespace plugins
