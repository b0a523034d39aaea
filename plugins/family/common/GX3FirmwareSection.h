#pragma once

// The GX3 controller document's firmware and hardware members:
// "imageComponents", "driverVersion", "maxLimit", "hwPresent", the memory
// sizes, "storageSize" and "metaDataSize".

#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/family/common/GX3StorageCounts.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace gx3 {

// The name of image component `index` without its trailing white space.
HUBREX_EXPORT std::string imageComponentName(const drovex::ConstRecord& ctrlInfo, std::size_t index);
// The version text of image component `index`.
HUBREX_EXPORT std::string imageComponentVersion(const drovex::ConstRecord& ctrlInfo, std::size_t index);
// Build date "T" build time "Z" of image component `index`.
HUBREX_EXPORT std::string imageComponentDate(const drovex::ConstRecord& ctrlInfo, std::size_t index);
// The "id" the documents give a component name; null for a name they skip.
HUBREX_EXPORT const char* imageComponentId(const std::string& name);
// The number of image components to read: the record's count, at most its 8 entries.
HUBREX_EXPORT std::size_t imageComponentCount(const drovex::ConstRecord& ctrlInfo);
// The entry of image component 1, whose date the "PACKAGE" component carries.
constexpr std::size_t PACKAGE_DATE_COMPONENT = 1;
// The package version text, read up to its first NUL and never past the
// drives-per-RAID-level table that follows it.
HUBREX_EXPORT std::string packageVersion(const drovex::ConstRecord& ctrlInfo);
// One entry of "imageComponents": {"id", "build", "date"}; the GX2 and ZQ
// documents give an empty "description" after the id.
HUBREX_EXPORT void addImageComponent(json::ArrayBuilder& components, const std::string& id,
                                     const std::string& build, const std::string& date,
                                     bool withDescription = false);
// The image components of the record (at most its 8 table entries), then "PACKAGE".
HUBREX_EXPORT void writeImageComponents(const drovex::ConstRecord& ctrlInfo, json::ArrayBuilder& components);
// The names of the hardware present, in the document's order; the GX2 and
// ZQ documents write them in upper case.
HUBREX_EXPORT void writeHardwarePresent(std::uint32_t hwPresent, bool upperCase, json::ArrayBuilder& names);
// The driver version text; empty when it cannot be read.
HUBREX_EXPORT std::string driverVersion(DocumentContext& context);
// The members of "maxLimit" with the given "virtualDrivePerDriveGroup".
HUBREX_EXPORT void writeLimits(const drovex::ConstRecord& ctrlInfo, const drovex::ConstRecord& mfcDefaults,
                               double virtualDrivesPerGroup, json::ObjectBuilder& limit);
// "nvramSize", "memorySize", "cacheMemorySize", "flashSize", "ddfSize",
// "storageSize" (null when `storage` is) and "metaDataSize".
HUBREX_EXPORT void writeSizes(const drovex::ConstRecord& ctrlInfo, const StorageSizes* storage,
                              json::ObjectBuilder& properties);

HUBREX_EXPORT void writeFirmwareAndLimits(DocumentContext& context, const drovex::ConstRecord& mfcDefaults,
                                          std::uint16_t controllerId, json::ObjectBuilder& properties);

} // namespace gx3
} // namespace plugins
