#pragma once

// The GX3 controller document's firmware and hardware members:
// "imageComponents", "driverVersion", "maxLimit", "hwPresent", the memory
// sizes, "storageSize" and "metaDataSize".

#include "plugins/family/gx3/GX3IdentitySection.h"

#include "json/Array.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace gx3 {

// The name of image component `index` without its trailing white space.
HUBREX_EXPORT std::string imageComponentName(const drovex::ConstRecord& ctrlInfo, std::size_t index);
// The package version text, read up to its first NUL and never past the
// drives-per-RAID-level table that follows it.
HUBREX_EXPORT std::string packageVersion(const drovex::ConstRecord& ctrlInfo);
// The image components of the record (at most its 8 table entries), then "PACKAGE".
HUBREX_EXPORT json::Array imageComponents(const drovex::ConstRecord& ctrlInfo);
// The names of the hardware present, in the document's order.
HUBREX_EXPORT json::Array hardwarePresent(std::uint32_t hwPresent);

HUBREX_EXPORT void writeFirmwareAndLimits(DocumentContext& context, const drovex::ConstRecord& mfcDefaults,
                                          std::uint16_t controllerId, json::Object& properties);

} // namespace gx3
} // namespace plugins
