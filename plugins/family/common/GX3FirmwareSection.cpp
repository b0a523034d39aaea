#include "plugins/family/common/GX3FirmwareSection.h"

#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plugins {
namespace gx3 {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const std::uint8_t GX3_MAX_LDS = 2;
const double DEVICES_PER_ENCLOSURE = 64;

struct ComponentName {
    const char* name;
    const char* id;
};
const ComponentName COMPONENT_IDS[] = {
    {"APP", "FW"},      {"BIOS", "BIOS"},     {"PCLI", "PCLI"}, {"BCON", "BCON"},
    {"NVDT", "NVDATA"}, {"NVDATA", "NVDATA"}, {"BTBL", "BTBL"}, {"BOOT", "BOOT"},
};

struct HardwareName {
    unsigned bit;
    const char* name;
};
const HardwareName HARDWARE_NAMES[] = {
    {1, "alarm"},       {0, "energypack"},      {7, "expander"},      {5, "FLASH"},
    {4, "memory"},      {2, "nvram"},           {13, "powerMonitor"}, {12, "SSM"},
    {11, "tempSensor"}, {10, "ROC-TEMPSENSOR"}, {6, "tPM"},           {3, "uart"},
};

std::string trimmedRight(std::string text)
{
    const auto end = text.find_last_not_of(" \t\n\v\f\r");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

ConstRecord componentEntry(const ConstRecord& info, std::size_t index)
{
    return ConstRecord(info.bytes(ctrlinfo::kImageComponents + index * ctrlinfo::kImageComponentSize,
                                  ctrlinfo::kImageComponentSize),
                       ctrlinfo::kImageComponentSize);
}

std::string componentDate(const ConstRecord& entry)
{
    return entry.text(ctrlinfo::kImageComponentBuildDate) + "T" +
           entry.text(ctrlinfo::kImageComponentBuildTime) + "Z";
}

json::Object component(const std::string& id, const std::string& build, const std::string& date)
{
    json::Object object;
    object["id"] = json::String(id);
    object["build"] = json::String(build);
    object["date"] = json::String(date);
    return object;
}

json::Object sized(double value, const char* unit)
{
    return support::sizeObject(value, unit);
}

} // namespace

std::string driverVersion(DocumentContext& context)
{
    bk::Bytes record(driverversion::kSize, 0);
    if (context.access.getDriverVersion(record) != 0) {
        return "";
    }
    return utils::Conversion::U8ArrayToString(record.data() + driverversion::kVersion.offset,
                                              driverversion::kVersion.width);
}

json::Object limits(const ConstRecord& info, const ConstRecord& mfcDefaults, double virtualDrivesPerGroup)
{
    auto number = [&](Field f) { return json::Number(static_cast<double>(info.get(f))); };
    json::Object limit;
    limit["physicalDevice"] = number(ctrlinfo::kMaxPds);
    limit["physicalDevicesPerEnclosure"] = json::Number(DEVICES_PER_ENCLOSURE);
    limit["physicalDevicesPerArray"] = number(ctrlinfo::kMaxArms);
    limit["globalHotSpare"] = number(ctrlinfo::kMaxGlobalHSPs);
    limit["dedicatedHotSpare"] = number(ctrlinfo::kMaxDedHSPs);
    limit["array"] = number(ctrlinfo::kMaxArrays);
    limit["virtualDrive"] = number(ctrlinfo::kMaxLDs);
    limit["spansPerVirtualDrive"] = number(ctrlinfo::kMaxSpans);
    limit["enclosure"] = json::Number(static_cast<double>(mfcDefaults.get(mfcdefaults::kEnclosureLimit)));
    limit["dedicatedHotSparePerDriveGroup"] = json::Number(0);
    limit["virtualDrivePerDriveGroup"] = json::Number(virtualDrivesPerGroup);
    limit["clusterNodes"] = number(ctrlinfo::kClusterPermitted);
    limit["torvaneSize"] = sized(static_cast<double>(info.get(ctrlinfo::kMaxConfigurableSSCSize)), "GB");
    limit["configurablePhysicalDevice"] = number(ctrlinfo::kMaxConfigurablePds);
    return limit;
}

std::string packageVersion(const ConstRecord& info)
{
    constexpr std::size_t kPackageVersionEnd = 0x760; // the drives-per-RAID-level table
    return info.text(ctrlinfo::kPackageVersion.offset, kPackageVersionEnd - ctrlinfo::kPackageVersion.offset);
}

std::string imageComponentName(const ConstRecord& info, std::size_t index)
{
    return trimmedRight(componentEntry(info, index).text(ctrlinfo::kImageComponentName));
}

std::string imageComponentVersion(const ConstRecord& info, std::size_t index)
{
    return componentEntry(info, index).text(ctrlinfo::kImageComponentVersion);
}

std::string imageComponentDate(const ConstRecord& info, std::size_t index)
{
    return componentDate(componentEntry(info, index));
}

const char* imageComponentId(const std::string& name)
{
    for (const ComponentName& known : COMPONENT_IDS) {
        if (name == known.name) {
            return known.id;
        }
    }
    return nullptr;
}

std::size_t imageComponentCount(const ConstRecord& info)
{
    return std::min<std::size_t>(info.get(ctrlinfo::kImageComponentCount), ctrlinfo::kMaxImageComponents);
}

json::Array imageComponents(const ConstRecord& info)
{
    json::Array components;
    const std::size_t count = imageComponentCount(info);
    for (std::size_t i = 0; i < count; ++i) {
        if (const char* id = imageComponentId(imageComponentName(info, i))) {
            components.Insert(component(id, imageComponentVersion(info, i), imageComponentDate(info, i)));
        }
    }
    components.Insert(
        component("PACKAGE", packageVersion(info), imageComponentDate(info, PACKAGE_DATE_COMPONENT)));
    return components;
}

json::Array hardwarePresent(std::uint32_t hwPresent, bool upperCase)
{
    json::Array names;
    for (const HardwareName& hardware : HARDWARE_NAMES) {
        if (hwPresent & (1u << hardware.bit)) {
            std::string name = hardware.name;
            if (upperCase) {
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            }
            names.Insert(json::String(name));
        }
    }
    return names;
}

void writeSizes(const ConstRecord& info, const json::UnknownElement& storage, json::Object& properties)
{
    auto size = [&](Field f, const char* unit) { return sized(static_cast<double>(info.get(f)), unit); };
    properties["nvramSize"] = size(ctrlinfo::kNvramSize, "KB");
    properties["memorySize"] = size(ctrlinfo::kMemorySize, "MB");
    properties["cacheMemorySize"] = size(ctrlinfo::kCacheMemorySize, "MB");
    properties["flashSize"] = size(ctrlinfo::kFlashSize, "MB");
    properties["ddfSize"] = size(ctrlinfo::kDdfSize, "MB");
    properties["storageSize"] = storage;
    properties["metaDataSize"] = size(ctrlinfo::kDdfSize, "MB");
}

void writeFirmwareAndLimits(DocumentContext& context, const ConstRecord& mfcDefaults,
                            std::uint16_t controllerId, json::Object& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    properties["imageComponents"] = imageComponents(info);
    properties["driverVersion"] = json::String(driverVersion(context));
    // Only a controller of the GX line names its virtual drives per drive group.
    const bool gxLine = info.get(ctrlinfo::kMaxLDs) == GX3_MAX_LDS;
    properties["maxLimit"] =
        limits(info, mfcDefaults, gxLine ? static_cast<double>(info.get(ctrlinfo::kMaxLdsPerArray)) : 0);
    properties["hwPresent"] = hardwarePresent(static_cast<std::uint32_t>(info.get(ctrlinfo::kHwPresent)));
    json::Object counts;
    getStorageCounts(context.access, counts, context.selfUri, controllerId, context.serverId);
    writeSizes(info, support::copyAt(counts, "storage"), properties);
}

} // namespace gx3
} // namespace plugins
