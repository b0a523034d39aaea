/*
 * Builds the JSON of one free hole of a drive group from two sources: the group's scan entry,
 * which gives the RAID level and the spans, and the controller configuration, which gives the
 * holes and their sizes. The array reference of the first span joins the two, so holesOf and
 * freeSizeOf both start from arrayRefOf. freeSpaceValue then puts the size, the copied settings
 * and the links together.
 */
#include "plugins/model/FreeSpaceDocument.h"

#include "plugins/model/RaidUtility.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/MemberReads.h"

#include "utils/Conversion.h"

namespace plugins {
namespace model {

namespace {

// The drive group's settings a free space repeats, in this order.
const char* const COPIED_SETTINGS[] = {"encryption",      "type",      "protection",
                                       "diskCachePolicy", "emulation", "powerSavingOptions",
                                       "setting",         "current",   "powerSavingPolicyMismatchReason"};

} // namespace

ids::Array arrayRefOf(const json::UnknownElement& entry)
{
    const json::Array spans = support::arrayAt(entry, "span");
    // Without spans there is no first element to read. freeSizeOf counts the same empty list, so
    // its blocks come out as 0 whatever array 0 holds.
    if (spans.Empty()) {
        return ids::Array(0);
    }
    const double reference = support::numberAt(spans[0], "arrayRef");
    // A negative number becomes 0 first, since converting a negative double to an unsigned type is
    // undefined. The outer cast keeps the low 16 bits: 65538 gives 2.
    return ids::Array(static_cast<std::uint16_t>(reference < 0 ? 0 : static_cast<std::uint64_t>(reference)));
}

std::vector<std::uint32_t> holesOf(const json::UnknownElement& entry, const support::ConfigDataView& config)
{
    const RaidUtility raid(arrayRefOf(entry), config);
    std::vector<std::uint32_t> holes;
    raid.getDriveGroupFreeSpaceId(holes);
    return holes;
}

FreeSize freeSizeOf(const json::UnknownElement& entry, const support::ConfigDataView& config, ids::Hole hole,
                    const ControllerReads& reads)
{
    const RaidUtility raid(arrayRefOf(entry), config);
    const auto spans = static_cast<std::uint8_t>(support::arrayAt(entry, "span").Size());
    FreeSize size;
    // The hole is measured on the first span's array alone and then scaled: 1000 usable blocks on
    // a group of 2 spans give 2000.
    size.blocks = raid.getRaidSpecificSize(hole) * spans;
    const ArrayExtents* extents = raid.getExistingArrayInfo();
    // Without extents for the array there is no first drive to ask, so the block size stays 0.
    size.blockSize = extents == nullptr ? 0 : reads.blockSize(ids::Device(extents->firstDeviceId));
    return size;
}

json::Object sizeObject(const FreeSize& size)
{
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(size.blocks, value, unit,
                                                                     size.blockSize);
    // A size of 0 fits no unit better than another, so a fixed one replaces whatever the
    // conversion left in `unit`.
    if (value == 0) {
        unit = "KB";
    }
    json::Object free;
    free["value"] = json::Number(value);
    free["unit"] = json::String(unit);
    free["512blocks"] = json::UInt64(size.blocks);
    json::Object object;
    object["free"] = free;
    return object;
}

void copyDriveGroupSettings(json::Object& properties, const DriveGroupRead& driveGroup)
{
    // Without the drive group's document the other eight settings stay absent, not null.
    if (!driveGroup.read()) {
        properties["type"] = json::String("NORMAL");
        return;
    }
    for (const char* name : COPIED_SETTINGS) {
        properties[name] = support::copyAt(driveGroup.properties, name);
    }
}

// Server id, controller text and drive group text: the URI's own parts, in its order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object freeSpaceUris(const std::string& serverId, const std::string& controllerText,
                           const std::string& driveGroupText)
{
    const std::string controller = support::controllerUri(serverId, controllerText);
    json::Object uris;
    uris["driveGroup"] = json::String(controller + "/driveGroups/" + driveGroupText);
    uris["controller"] = json::String(controller);
    return uris;
}

json::Object freeSpaceValue(const FreeSpaceNames& names, const json::UnknownElement& entry,
                            const support::ConfigDataView& config, ids::Hole hole,
                            const ControllerReads& reads, const DriveGroupRead& driveGroup)
{
    json::Object value;
    json::Object self;
    self["uri"] = json::String(names.uri);
    self["type"] = json::String("FREE-SPACE");
    value["self"] = self;
    json::Object properties;
    properties["displayId"] = json::String(names.displayId);
    const std::string raidLevel = support::textAt(entry, "raidLevel");
    properties["raidLevel"] = json::String(raidLevel);
    properties["displayRaidLevel"] = json::String(raidLevel);
    properties["size"] = sizeObject(freeSizeOf(entry, config, hole, reads));
    // None of the copied names is one set above; a setting added to the list under such a name
    // would overwrite the free space's own value.
    copyDriveGroupSettings(properties, driveGroup);
    value["properties"] = properties;
    value["uris"] = freeSpaceUris(names.serverId, names.controllerText, names.driveGroupText);
    return value;
}

} // namespace model
} // namespace plugins
