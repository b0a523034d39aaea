#pragma once

// Small value shapes of the controller documents: identifiers from records
// as hexadecimal texts, sizes and temperatures as {"value", "unit"} objects.

#include "json/Object.h"
#include "json/UnknownElement.h"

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

// The link of a controller under the configured URI prefix:
// <prefix>/servers/<serverId>/controllers/<controllerText>, both ids as
// they came in the request path.
HUBREX_EXPORT std::string controllerUri(const std::string& serverId, const std::string& controllerText);

// The text of a member of a document another resource answered; empty when
// the member is missing or not a text.
HUBREX_EXPORT std::string textMember(const json::Object& object, const std::string& name);

// A member of a document copied as it is; null when the document lacks it.
HUBREX_EXPORT json::UnknownElement memberOrNull(const json::Object& object, const std::string& name);

} // namespace support
} // namespace plugins
