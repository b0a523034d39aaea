#pragma once

// The sensors, fans and power supplies of an enclosure, decoded from its two
// status records. Plain functions over the record bytes: an element is read
// only when all of its 8 bytes lie inside the record.

#include "hubrex_export.h"
#include "json/Elements.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace enclosure {

using Bytes = std::vector<std::uint8_t>;

// Element status text of the low 16 bits of a status code: "UNSUPPORTED",
// "OK", "CRITICAL", "WARNING", "UNRECOVERABLE", "NOT-INSTALLED", "UNKNOWN",
// "NOT-AVAILABLE", else "INVALID-STATUS".
HUBREX_EXPORT std::string elementStatusText(std::uint16_t status);
// Fan speed code text: 1 "LOWEST-SPEED" .. 7 "HIGHEST-SPEED", else "UNKNOWN".
HUBREX_EXPORT std::string fanSpeedCodeText(std::uint8_t code);

// One sensor object from an 8-byte element at `offset` of `record`.
HUBREX_EXPORT json::Object powerSupplyObject(const Bytes& record, std::size_t offset);
HUBREX_EXPORT json::Object temperatureObject(const Bytes& record, std::size_t offset);
HUBREX_EXPORT json::Object voltageObject(const Bytes& record, std::size_t offset);
HUBREX_EXPORT json::Object fanObject(const Bytes& record, std::size_t offset);

// The "enclosureStatus" object: "tempSensor", "voltageSensors" (only when a
// voltage sensor was read), "fan", "powerSupply" (one {"status": "UNKNOWN"}
// when none was read). A null record stands for a failed read.
HUBREX_EXPORT json::Object enclosureStatusObject(const Bytes* extendedStatus, const Bytes* status);

} // namespace enclosure
} // namespace plugins
