/*
 * Turns a controller's configuration records into the JSON document of its drive groups.
 * buildArrayHelperDocument first lets groupArrays sort the array references into groups, then
 * builds one entry per group: logical drives, a span object and the storage figures for each
 * array, and last the closing members that finishGroup derives from the collected spans. Drive
 * flags come from separate physical-drive reads made through the context. In the foreign form the
 * spares follow the groups, because their links are worked out from the finished group list. An
 * unsupported RAID level ends the build at once and is passed up as the return value.
 */
#include "plugins/model/ArrayHelperDocument.h"

#include "plugins/model/ArrayExtents.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/LogicalDriveMembers.h"
#include "plugins/support/MemberReads.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <optional>

namespace plugins {

namespace model {

using namespace drovex;

namespace {

const char* const FOREIGN = "FOREIGN";
const char* const NATIVE = "NATIVE";
constexpr std::uint32_t DEFAULT_BLOCK_SIZE = 512;

struct DriveFlags {
    bool foreign = false;
    bool locked = false;
    std::uint64_t sizeInBlocks = 0;
    std::uint32_t blockSize = 0;
};

// Fetches the drive's record anew on each call and copies out plain values, so the result does not
// depend on the local buffer. Callers that walk many slots pay one record read per slot.
DriveFlags readDrive(const ArrayHelperContext& context, std::uint16_t deviceId)
{
    std::vector<std::uint8_t> bytes;
    context.reads.physicalDrive(ids::Device(deviceId), bytes);
    const ConstRecord record(bytes.data(), bytes.size());
    DriveFlags flags;
    flags.foreign = record.flag(pdinfo::kIsForeign);
    flags.locked = record.flag(pdinfo::kSecurityLocked);
    flags.sizeInBlocks = record.get(pdinfo::kCoercedSize);
    flags.blockSize = static_cast<std::uint32_t>(record.get(pdinfo::kUserDataBlockSize));
    return flags;
}

json::Array dedicatedSpares(const support::ConfigDataView& config, std::uint16_t arrayRef,
                            const ArrayHelperContext& context)
{
    json::Array entries;
    for (std::size_t i = 0; i < config.spareCount(); ++i) {
        const support::SpareRecordView spare = config.spare(i);
        for (std::size_t k = 0; k < spare.arrayCount(); ++k) {
            // The same spare can serve several arrays, so each of its references is compared. A
            // spare on device 12 that names this array gives an entry whose link ends in
            // "/spares/12".
            if (spare.arrayRef(k) != arrayRef || spare.deviceId() == configdata::kEmptyMember ||
                !spare.dedicated()) {
                continue;
            }
            json::Object entry;
            entry["dedicatedSpare"] = json::Boolean(true);
            entry["deviceId"] = json::Number(spare.deviceId());
            entry["uri"] = json::String(context.controllerLink("spares", ids::Device(spare.deviceId())));
            entries.Insert(entry);
        }
    }
    return entries;
}

// The span depth of the last logical drive whose first span lies on the array; 1 without one.
std::uint64_t spanDepthOf(const support::ConfigDataView& config, std::uint16_t arrayRef)
{
    std::uint64_t depth = 1;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        // Only the first span is compared. For a single logical drive of depth 2 over arrays 3 and
        // 4, array 3 gives 2 and array 4 keeps the initial 1.
        if (ld.span(0).arrayRef == arrayRef) {
            depth = ld.rawSpanDepth();
        }
    }
    return depth;
}

// The members that close a drive-group object, by the document's form.
void finishGroup(json::Object& group, ArrayHelperForm form, unsigned index, const json::Array& spans,
                 std::uint64_t physicalDrives, const support::ConfigDataView& config,
                 std::uint16_t freeExtents, const json::Object& storage)
{
    const bool hasSpan = !spans.Empty();
    if (form == ArrayHelperForm::Foreign) {
        group["storage"] = storage;
        // The first span's members; none without a span.
        const json::Object& first = support::objectAt(spans, 0);
        const bool foreign = support::booleanAt(first, "foreign");
        if (hasSpan) {
            // buildGroup reads this member afterwards to decide whether the virtual-drive links
            // need the "f" form.
            group["locality"] = json::String(foreign ? FOREIGN : NATIVE);
        }
        // Group 3 is shown as "f3" when its first span is foreign and as "3" otherwise, so the
        // foreign form can hold both kinds.
        group["displayValue"] = json::String((foreign ? "f" : "") + std::to_string(index));
        group["lockedPhysicalDeviceCount"] =
            json::Number(support::numberAt(first, "lockedPhysicalDeviceCount"));
        group["lockedForeignPhysicalDeviceCount"] =
            json::Number(support::numberAt(first, "lockedForeignPhysicalDeviceCount"));
    } else {
        // Array members of all the group's spans plus every spare record of the configuration: two
        // arrays of 4 drives and 1 spare record give 9. This replaces the per-array figure that
        // buildGroup wrote.
        group["physicalDriveCount"] = json::Number(static_cast<double>(physicalDrives + config.spareCount()));
        group["storage"] = storage;
        group["displayValue"] = json::String(std::to_string(index));
        group["freeSpaceCount"] = json::Number(freeExtents);
        group["locality"] = json::String(NATIVE);
        // The last span's members; none without a span.
        const json::Object& last = support::objectAt(spans, hasSpan ? spans.Size() - 1 : 0);
        group["lockedPhysicalDeviceCount"] =
            json::Number(support::numberAt(last, "lockedPhysicalDeviceCount"));
        group["lockedForeignPhysicalDeviceCount"] =
            json::Number(support::numberAt(last, "lockedForeignPhysicalDeviceCount"));
    }
    group["span"] = spans;
}

// The drive group's entry in `group`; the unsupported RAID level of one of
// its virtual drives, where the entry stops.
std::optional<UnsupportedRaidLevel> buildGroup(const support::ConfigDataView& config, ArrayHelperForm form,
                                               unsigned index, const std::vector<std::uint16_t>& refs,
                                               const ArrayHelperContext& context, json::Object& group)
{
    group["name"] = json::Number(index);
    json::Array spans;
    json::Object storage;
    std::uint64_t physicalDrives = 0;
    std::uint16_t freeExtents = 0;
    for (std::size_t k = 0; k < refs.size(); ++k) {
        // The entry is still incomplete when this returns early: finishGroup has not run, so it
        // has no span, storage or display value. The caller drops it.
        if (const std::optional<UnsupportedRaidLevel> unsupported =
                fillLogicalDriveInfo(config, group, refs, k, context)) {
            return unsupported;
        }
        const std::uint16_t arrayRef = refs[k];
        support::ArrayRecordView array;
        // A reference without an array record adds no span and no drives, but its storage figures
        // are still computed below.
        if (config.findArray(arrayRef, array)) {
            getSpanInfo(config, array, ids::Array(arrayRef), spans, context);
            if (form == ArrayHelperForm::Native) {
                physicalDrives += array.driveCount();
                group["physicalDriveCount"] = json::Number(array.driveCount());
            }
        }
        // getArrayStorageJson writes a "storage" member into the object it is given. The scratch
        // object catches it, so that finishGroup can place it in the group. Each pass replaces
        // both storage and freeExtents, which therefore describe the last reference in refs.
        json::Object scratch;
        getArrayStorageJson(config, scratch, ids::Array(arrayRef), freeExtents, context);
        storage = static_cast<json::Object&>(scratch["storage"]);
    }
    finishGroup(group, form, index, spans, physicalDrives, config, freeExtents, storage);
    // Has to follow finishGroup, which sets the locality. The find guards the access below, since
    // indexing the group with a missing name would add that member.
    if (support::textAt(group, "locality") == FOREIGN && json::find<json::Array>(group, "logicalDriveInfo")) {
        // A foreign drive's resource is named "f" + its target id.
        for (json::UnknownElement& drive : group["logicalDriveInfo"].ConvertTo<json::Array>()) {
            // Taken by reference so that the new link lands in the group itself; target id 5 ends
            // in "/virtualDrives/f5".
            json::Object& entry = drive.ConvertTo<json::Object>();
            entry["uri"] = json::String(context.uriPrefix + "/servers/" + context.serverText +
                                        "/controllers/" + context.controllerText + "/virtualDrives/f" +
                                        support::textOrWholeNumberAt(entry, "targetId"));
        }
    }
    return std::nullopt;
}

} // namespace

// The first logical drive that is not skipped founds the group of its first array, and later
// drives starting on the same array add nothing. Drives over arrays {0,1}, {0,1} and {2} give 0 ->
// [0,1] and 2 -> [2]. The map sorts by key, and buildArrayHelperDocument numbers the groups in
// that order.
DriveGroupMap groupArrays(const support::ConfigDataView& config)
{
    DriveGroupMap groups;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        if (ld.skippedInScan()) {
            continue;
        }
        const std::uint16_t key = ld.span(0).arrayRef;
        if (groups.count(key) != 0) {
            continue;
        }
        std::vector<std::uint16_t>& refs = groups[key];
        for (std::size_t s = 0; s < ld.spanDepth(); ++s) {
            const std::uint16_t ref = ld.span(s).arrayRef;
            // Unused spans are left out, so a group's list can be shorter than the span depth, or
            // even empty.
            if (ref != configdata::kNoArray) {
                refs.push_back(ref);
            }
        }
    }
    return groups;
}

// Walks the array's slots once, reading each drive, and gathers the lock counts and the foreign
// flag along the way. finishGroup later copies these from the first or last span into the group,
// so the member names here and there have to match.
void getSpanInfo(const support::ConfigDataView& config, const support::ArrayRecordView& array,
                 ids::Array arrayRef, json::Array& spans, const ArrayHelperContext& context)
{
    LOG_FUNCTION_ENTRY();
    json::Object span;
    json::Array drives;
    unsigned locked = 0;
    unsigned lockedForeign = 0;
    bool foreign = false;
    std::uint32_t blockSize = DEFAULT_BLOCK_SIZE;
    for (std::size_t slot = 0; slot < array.driveCount(); ++slot) {
        const std::uint16_t deviceId = array.deviceId(slot);
        const DriveFlags drive = readDrive(context, deviceId);
        if (drive.locked) {
            // A locked drive counts in exactly one of the two: four locked drives, one of them
            // foreign, give locked 3 and lockedForeign 1.
            ++(drive.foreign ? lockedForeign : locked);
        }
        // An empty slot must not make the span foreign, whatever its record read gave.
        if (deviceId != configdata::kEmptyMember && drive.foreign) {
            foreign = true;
        }
        json::Object entry;
        entry["dedicatedSpare"] = json::Boolean(false);
        entry["deviceId"] = json::Number(deviceId);
        // JSON numbers are written through double here, which is exact for block counts up to
        // 2^53.
        entry["sizeInBlocks"] = json::Number(static_cast<double>(drive.sizeInBlocks));
        entry["uri"] = json::String(context.controllerLink("physicalDevices", ids::Device(deviceId)));
        drives.Insert(entry);
        // The last slot's value stands; the default of 512 is left only for an array without
        // slots.
        blockSize = drive.blockSize;
        // Written inside the loop, so an array without slots gets neither "arrayRef" nor
        // "participatingDrives".
        if (slot == 0) {
            span["arrayRef"] = json::Number(arrayRef.value());
        }
    }
    if (array.driveCount() != 0) {
        span["participatingDrives"] = drives;
    }
    span["size"] = json::UInt64(array.blocksPerDrive());
    span["lockedPhysicalDeviceCount"] = json::Number(locked);
    span["lockedForeignPhysicalDeviceCount"] = json::Number(lockedForeign);
    span["foreign"] = json::Boolean(foreign);
    span["blockSize"] = json::Number(blockSize);
    // Tests the spares of the whole configuration: when there are some but none is dedicated to
    // this array, the span still gets an empty "spares" list.
    if (config.spareCount() != 0) {
        span["spares"] = dedicatedSpares(config, arrayRef.value(), context);
    }
    spans.Insert(span);
}

void getParticipatingSparesDrives(const support::ConfigDataView& config, const json::Array& driveGroupList,
                                  json::Array& spares, const ArrayHelperContext& context)
{
    LOG_FUNCTION_ENTRY();
    // Built from the finished entries of driveGroupList, so the groups must be complete before
    // this method is called.
    const model::DriveGroupNumbering numbering(driveGroupList);
    for (std::size_t i = 0; i < config.spareCount(); ++i) {
        const support::SpareRecordView spare = config.spare(i);
        if (spare.deviceId() == configdata::kEmptyMember) {
            continue;
        }
        const DriveFlags drive = readDrive(context, spare.deviceId());
        json::Array driveGroups;
        for (const model::DriveGroupNumbering::Group* group : numbering.holdingAny(spare.arrays())) {
            // This link starts at "/servers/" without the URI prefix, unlike the one that
            // controllerLink gives for "uri" below.
            driveGroups.Insert(json::String("/servers/" + context.serverText + "/controllers/" +
                                            context.controllerText + "/driveGroups/" + group->displayValue));
        }
        json::Object entry;
        entry["locality"] = json::String(drive.foreign ? FOREIGN : NATIVE);
        entry["driveGroups"] = driveGroups;
        entry["dedicatedSpare"] = json::Boolean(spare.dedicated());
        entry["uri"] = json::String(context.controllerLink("physicalDevices", ids::Device(spare.deviceId())));
        entry["deviceId"] = json::Number(spare.deviceId());
        entry["isRevertible"] = json::Boolean(spare.revertible());
        spares.Insert(entry);
    }
}

void getArrayStorageJson(const support::ConfigDataView& config, json::Object& out, ids::Array array,
                         std::uint16_t& freeExtents, const ArrayHelperContext& context)
{
    LOG_FUNCTION_ENTRY();
    const std::uint16_t arrayRef = array.value();
    // Passed on to arrayCapacity, which works out the figures from the array's extents and this
    // depth.
    const std::uint64_t depth = spanDepthOf(config, arrayRef);
    ArrayExtents extents;
    computeArrayExtents(config, array, ExtentRules(), extents);
    // firstDeviceId is filled in by computeArrayExtents, so the block size can be read only after
    // that call.
    const std::uint32_t blockSize = context.reads.blockSize(ids::Device(extents.firstDeviceId));
    // The count is narrowed to the 16 bits of the output parameter.
    freeExtents = static_cast<std::uint16_t>(extents.extentCount);
    StorageStyle style;
    style.bytesFreeAsZero = true;
    writeStorageJson(out, arrayCapacity(extents, depth), blockSize, style);
}

std::optional<UnsupportedRaidLevel> buildArrayHelperDocument(const support::ConfigDataView& config,
                                                             ArrayHelperForm form,
                                                             const ArrayHelperContext& context,
                                                             const std::string& requestUri,
                                                             json::Object& document)
{
    const DriveGroupMap groups = groupArrays(config);
    json::Array driveGroups;
    unsigned index = 0;
    for (const auto& group : groups) {
        json::Object entry;
        if (const std::optional<UnsupportedRaidLevel> unsupported =
                buildGroup(config, form, index, group.second, context, entry)) {
            // Nothing has been written to the document yet, because the groups are collected in a
            // local array until the loop is done.
            return unsupported;
        }
        driveGroups.Insert(entry);
        // Keeps the group number within 8 bits: 254 is followed by 255, and 255 by 0.
        index = (index + 1) & 0xFF;
    }
    document["driveGroup"] = driveGroups;
    if (form == ArrayHelperForm::Foreign) {
        json::Array spares;
        // Takes the same group list that was just stored, so the spare links agree with the
        // groups' display values.
        getParticipatingSparesDrives(config, driveGroups, spares, context);
        document["spares"] = spares;
    }
    json::Object self;
    self["uri"] = json::String(requestUri);
    document["self"] = self;
    json::Object root;
    root["uri"] = json::String(context.uriPrefix + "/summary");
    document["root"] = root;
    return std::nullopt;
}

} // namespace model
} // namespace plugins
