#pragma once

// The classification groups of "diskGroups" in the configuration service:
// the usable drives sorted by the controller's two mixing rules (SSD with
// HDD, SAS with SATA) and by logical block size, the NVMe group, and the
// SSD-cache candidate groups of a controller with SSD-cache capacity.

#include "controllerlib/RecordAccess.h"
#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace bk {

// `usable`: the drives of collectConfigurableDevices; `list`: the whole
// physical-devices answer (for the NVMe and SSD-cache candidates).
HUBREX_EXPORT void buildDriveGroups(const drovex::ConstRecord& ctrlInfo, const json::Array& usable,
                                    const json::Object& list, json::Array& groups);

} // namespace bk
} // namespace plugins
