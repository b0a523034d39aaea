#pragma once

// The enclosure record of a drive that sits in an enclosure: the drive's
// attachment (connectors, connection status, location), the enclosure's
// identity from its own drive record, its type, position and slots, and for
// an SC enclosure the drive's box.

#include "plugins/model/DriveContext.h"
#include "plugins/model/EnclosureEntries.h"

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace physicaldisk {

// The details of an enclosure entry: "deviceId", "connectorIndex",
// "enclPosition", "enclosureIsfaulty", "physicalDiskCount", "alarmCount",
// "powerSupplyCount", "SIMCount", "fanCount", "enclosureType", "slotCount",
// "tempSensorCount" and, for the plain list, "slotOffset" and
// "maxPhysicalDeviceCountSpinup60".
HUBREX_EXPORT json::Object enclosureDetails(const EnclosureEntry& entry);

// Sets target["enclosure"] = {"properties": ...} for the drive's enclosure
// `enclosureId`: 0, or -1 (nothing written) when a read fails or the
// enclosure is not in its list.
HUBREX_EXPORT int addEnclosureInfo(json::Object& target, const DriveContext& context,
                                   std::uint16_t enclosureId, const drovex::ConstRecord& drive);

} // namespace physicaldisk
} // namespace plugins
