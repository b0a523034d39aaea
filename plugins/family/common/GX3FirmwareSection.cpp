/*
 * Turns the controller's records into the firmware and hardware members of the document.
 * writeFirmwareAndLimits runs the writers in document order: they read the record the context
 * already holds, while the driver version and the drive sums are fetched through the controller
 * access on the way. When one of those two fetches fails, only its own member changes, to an empty
 * text or to null, and the rest is still written. The smaller functions are exported too, so
 * another document can combine them with its own flags and limits.
 */
#include "plugins/family/common/GX3FirmwareSection.h"

#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/support/DocumentValues.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace plugins {
namespace gx3 {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

// Compared for equality with the record's kMaxLDs, so a controller with 1 or 3 does not count as
// the GX line here.
const std::uint8_t GX3_MAX_LDS = 2;
// Reported as it stands for each controller; no record field feeds it.
const double DEVICES_PER_ENCLOSURE = 64;

struct ComponentName {
    const char* name;
    const char* id;
};
// Names are matched exactly and by case, so trailing white space has to be gone before the lookup.
// NVDT and NVDATA share one id, so a record holding both gives two entries with the id NVDATA.
const ComponentName COMPONENT_IDS[] = {
    {"APP", "FW"},      {"BIOS", "BIOS"},     {"PCLI", "PCLI"}, {"BCON", "BCON"},
    {"NVDT", "NVDATA"}, {"NVDATA", "NVDATA"}, {"BTBL", "BTBL"}, {"BOOT", "BOOT"},
};

struct HardwareName {
    unsigned bit;
    const char* name;
};
// The table order is the output order, not the bit order: a mask of 0x13 has bits 0, 1 and 4 set
// and gives alarm, energypack, memory. A set bit without an entry, such as 8 or 9, is passed over.
const HardwareName HARDWARE_NAMES[] = {
    {1, "alarm"},       {0, "energypack"},      {7, "expander"},      {5, "FLASH"},
    {4, "memory"},      {2, "nvram"},           {13, "powerMonitor"}, {12, "SSM"},
    {11, "tempSensor"}, {10, "ROC-TEMPSENSOR"}, {6, "tPM"},           {3, "uart"},
};

std::string trimmedRight(std::string text)
{
    // For "APP  " the last kept character is at 2, so the text is cut from 3 on. A text that is
    // empty or all white space finds nothing and is cut from 0, which leaves it empty.
    const auto end = text.find_last_not_of(" \t\n\v\f\r");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// A record over one table entry, so the entry's fields can be read by their own offsets. The index
// has to stay below kMaxImageComponents, the bound imageComponentCount applies.
ConstRecord componentEntry(const ConstRecord& info, std::size_t index)
{
    return ConstRecord(info.bytes(ctrlinfo::kImageComponents + index * ctrlinfo::kImageComponentSize,
                                  ctrlinfo::kImageComponentSize),
                       ctrlinfo::kImageComponentSize);
}

// Joins the stored texts without parsing them, so an entry with neither date nor time gives "TZ".
std::string componentDate(const ConstRecord& entry)
{
    return entry.text(ctrlinfo::kImageComponentBuildDate) + "T" +
           entry.text(ctrlinfo::kImageComponentBuildTime) + "Z";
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

// The enclosure limit is the one value taken from the manufacturing defaults; with the zeroed
// buffer readMfcDefaults leaves after a failure it is reported as 0.
void writeLimits(const ConstRecord& info, const ConstRecord& mfcDefaults, double virtualDrivesPerGroup,
                 json::ObjectBuilder& limit)
{
    auto number = [&](Field f) { return json::Number(static_cast<double>(info.get(f))); };
    limit.Add("physicalDevice", number(ctrlinfo::kMaxPds));
    limit.Add("physicalDevicesPerEnclosure", json::Number(DEVICES_PER_ENCLOSURE));
    limit.Add("physicalDevicesPerArray", number(ctrlinfo::kMaxArms));
    limit.Add("globalHotSpare", number(ctrlinfo::kMaxGlobalHSPs));
    limit.Add("dedicatedHotSpare", number(ctrlinfo::kMaxDedHSPs));
    limit.Add("array", number(ctrlinfo::kMaxArrays));
    limit.Add("virtualDrive", number(ctrlinfo::kMaxLDs));
    limit.Add("spansPerVirtualDrive", number(ctrlinfo::kMaxSpans));
    limit.Add("enclosure", json::Number(static_cast<double>(mfcDefaults.get(mfcdefaults::kEnclosureLimit))));
    limit.Add("dedicatedHotSparePerDriveGroup", json::Number(0));
    limit.Add("virtualDrivePerDriveGroup", json::Number(virtualDrivesPerGroup));
    limit.Add("clusterNodes", number(ctrlinfo::kClusterPermitted));
    support::addSize(limit, "torvaneSize", static_cast<double>(info.get(ctrlinfo::kMaxConfigurableSSCSize)),
                     "GB");
    limit.Add("configurablePhysicalDevice", number(ctrlinfo::kMaxConfigurablePds));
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

// The result points to a string literal in the table, so it stays valid and is not to be freed.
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
    // The count comes from the controller, and the cap keeps the loops over it inside the table: a
    // count of 12 gives 8, a count of 3 stays 3.
    return std::min<std::size_t>(info.get(ctrlinfo::kImageComponentCount), ctrlinfo::kMaxImageComponents);
}

// Id, build and date of one component, read from the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void addImageComponent(json::ArrayBuilder& components, const std::string& id, const std::string& build,
                       const std::string& date, bool withDescription)
{
    json::ObjectBuilder component = components.AddObject();
    component.Add("id", json::String(id));
    if (withDescription) {
        component.Add("description", json::String(""));
    }
    component.Add("build", json::String(build));
    component.Add("date", json::String(date));
}

void writeImageComponents(const ConstRecord& info, json::ArrayBuilder& components)
{
    const std::size_t count = imageComponentCount(info);
    for (std::size_t i = 0; i < count; ++i) {
        // A component with an unknown name is left out, so the array can hold fewer entries than
        // the count.
        if (const char* id = imageComponentId(imageComponentName(info, i))) {
            addImageComponent(components, id, imageComponentVersion(info, i), imageComponentDate(info, i));
        }
    }
    // Added even when the count is 0. Its date is read from the fixed entry whether or not the
    // count covers that entry.
    addImageComponent(components, "PACKAGE", packageVersion(info),
                      imageComponentDate(info, PACKAGE_DATE_COMPONENT));
}

void writeHardwarePresent(std::uint32_t hwPresent, bool upperCase, json::ArrayBuilder& names)
{
    for (const HardwareName& hardware : HARDWARE_NAMES) {
        if (hwPresent & (1u << hardware.bit)) {
            std::string name = hardware.name;
            if (upperCase) {
                // The lambda takes unsigned char because std::toupper is undefined for negative
                // values other than EOF. The table's "tPM" becomes "TPM", while "FLASH" stays as
                // it is.
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            }
            names.Add(json::String(std::move(name)));
        }
    }
}

void writeSizes(const ConstRecord& info, const StorageSizes* storage, json::ObjectBuilder& properties)
{
    auto size = [&](json::Name name, Field f, const char* unit) {
        support::addSize(properties, name, static_cast<double>(info.get(f)), unit);
    };
    size("nvramSize", ctrlinfo::kNvramSize, "KB");
    size("memorySize", ctrlinfo::kMemorySize, "MB");
    size("cacheMemorySize", ctrlinfo::kCacheMemorySize, "MB");
    size("flashSize", ctrlinfo::kFlashSize, "MB");
    size("ddfSize", ctrlinfo::kDdfSize, "MB");
    // The member is written in both cases, so a reader can tell sums that could not be read (null)
    // from sums that are really zero.
    if (storage != nullptr) {
        json::ObjectBuilder storageSize = properties.AddObject("storageSize");
        writeStorage(*storage, storageSize);
    } else {
        properties.Add("storageSize", json::UnknownElement(json::Null()));
    }
    size("metaDataSize", ctrlinfo::kDdfSize, "MB");
}

void writeFirmwareAndLimits(DocumentContext& context, const ConstRecord& mfcDefaults,
                            std::uint16_t controllerId, json::ObjectBuilder& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    {
        // The inner scope closes the array before the next member is added to the properties; the
        // blocks for the limits and the hardware names do the same.
        json::ArrayBuilder components = properties.AddArray("imageComponents");
        writeImageComponents(info, components);
    }
    properties.Add("driverVersion", json::String(driverVersion(context)));
    // Only a controller of the GX line names its virtual drives per drive group.
    const bool gxLine = info.get(ctrlinfo::kMaxLDs) == GX3_MAX_LDS;
    {
        json::ObjectBuilder limit = properties.AddObject("maxLimit");
        writeLimits(info, mfcDefaults, gxLine ? static_cast<double>(info.get(ctrlinfo::kMaxLdsPerArray)) : 0,
                    limit);
    }
    {
        json::ArrayBuilder names = properties.AddArray("hwPresent");
        writeHardwarePresent(static_cast<std::uint32_t>(info.get(ctrlinfo::kHwPresent)), false, names);
    }
    StorageSizes storage;
    int driveStatus = 0;
    // The sums count only when the whole listing succeeded; after a failure whatever was added up
    // so far is dropped and null is written.
    const bool read = sumListedDrives(context.access, controllerId, context.serverId, storage.sums,
                                      driveStatus) == http::HTTPCommand::HTTP_SUCCESS_OK;
    writeSizes(info, read ? &storage : nullptr, properties);
}

} // namespace gx3
} // namespace plugins
