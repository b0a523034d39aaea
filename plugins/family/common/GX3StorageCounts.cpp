/*
 * Adds up a controller's drives and writes the totals, and separately reports its device counts.
 * getStorageCounts drives the storage path: sumListedDrives collects device ids, reads one record
 * per id and feeds it to StorageSums::add, then writeStorageSummary turns the sums into JSON.
 * Capacities stay in 512-byte blocks until addSizeOf converts them for output. Failures reach the
 * caller in two ways, an HTTP status and a drive status, and the second must be looked at first.
 */
#include "plugins/family/common/GX3StorageCounts.h"

#include "plugins/support/DocumentValues.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <vector>

namespace plugins {
namespace gx3 {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const std::uint16_t STATE_UNCONFIGURED_GOOD = 0;
const std::uint16_t STATE_ONLINE = 24;
const std::uint16_t BLOCK_SIZE_4K = 4096;
// 4096 / 512 = 8, the factor that brings a 4K drive to the common block unit.
const std::uint64_t BLOCKS_PER_4K_BLOCK = 8;

// The conversion chooses value and unit together. A zeroUnit replaces the unit only when the
// converted value is exactly 0; null keeps the conversion's own unit.
void addSizeOf(json::ObjectBuilder& storage, json::Name name, std::uint64_t blocks, const char* zeroUnit)
{
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnits(blocks, value, unit);
    support::addSize(storage, name, value, value == 0 && zeroUnit != nullptr ? zeroUnit : unit);
}

// A drive element without a device id gives an id no drive has.
const std::uint16_t NO_DEVICE = 0xFFFF;

// Each level is checked for its JSON type before it is cast, so a malformed element ends in
// NO_DEVICE at whichever step fails.
std::uint16_t deviceIdOf(const json::UnknownElement& element)
{
    if (!element.Is<json::Object>()) {
        return NO_DEVICE;
    }
    json::UnknownElement properties = support::copyAt(element.CastTo<json::Object>(), JC::PROPERTIES);
    if (!properties.Is<json::Object>()) {
        return NO_DEVICE;
    }
    json::UnknownElement id = support::copyAt(properties.CastTo<json::Object>(), JC::DEVICE_ID);
    return id.Is<json::Number>() ? static_cast<std::uint16_t>(id.CastTo<json::Number>().Value()) : NO_DEVICE;
}

// The device ids of the drive list's answer: the "properties" "deviceId" of
// its elements, never past the array, whatever "count" says.
http::HTTPCommand::HTTPStatus_ listedDiskIdsOf(bk::BKControllerAccess& access, const std::string& serverId,
                                               std::uint16_t controllerId,
                                               std::vector<std::uint16_t>& deviceIds)
{
    json::Object drives;
    http::HTTPCommand::HTTPStatus_ status =
        access.physicalDeviceList(serverId, std::to_string(controllerId), drives);
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return status;
    }
    // A "count" that is missing or not a number is taken as 0, and then no drive is walked.
    json::UnknownElement countMember = support::copyAt(drives, JC::COUNT);
    auto count = static_cast<std::uint16_t>(
        countMember.Is<json::Number>() ? countMember.CastTo<json::Number>().Value() : 0);
    json::UnknownElement valuesMember = support::copyAt(drives, JC::VALUE_S);
    // Named so that the reference below stays valid through the loop when the answer has no array.
    const json::Array noValues;
    const json::Array& values =
        valuesMember.Is<json::Array>() ? valuesMember.CastTo<json::Array>() : noValues;
    // The smaller figure wins: a count of 10 with 8 elements walks 8, a count of 5 with 8 elements
    // walks 5.
    const std::size_t walk = std::min<std::size_t>(count, values.Size());
    for (std::size_t i = 0; i < walk; ++i) {
        // An element without an id is still pushed, as NO_DEVICE, so its record is requested like
        // the others instead of the drive silently dropping out of the sums.
        deviceIds.push_back(deviceIdOf(values[i]));
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace

// An online 4K drive of coerced size 1000 adds 8000 to both total and used. A foreign drive in
// state 0 adds to total and foreign but not to unconfigured.
void StorageSums::add(const ConstRecord& r)
{
    std::uint64_t size = r.get(pdinfo::kCoercedSize);
    // The scaling must come before the sums, because total and used mix drives of both block
    // sizes.
    if (r.get(pdinfo::kUserDataBlockSize) == BLOCK_SIZE_4K) {
        size *= BLOCKS_PER_4K_BLOCK;
    }
    const auto state = static_cast<std::uint16_t>(r.get(pdinfo::kFwState));
    const bool isForeign = r.flag(pdinfo::kIsForeign);
    if (state == STATE_ONLINE) {
        used += size;
    }
    total += size;
    if (isForeign) {
        ++foreign;
    }
    if (state == STATE_UNCONFIGURED_GOOD && !isForeign) {
        ++unconfigured;
    }
}

void writeStorage(const StorageSizes& sizes, json::ObjectBuilder& storage)
{
    const StorageSums& sums = sizes.sums;
    addSizeOf(storage, JC::TOTAL, sums.total, sizes.zeroUnit);
    // add raises total whenever it raises used, so for sums built by it this unsigned difference
    // does not go below 0. "free" below is the same figure.
    addSizeOf(storage, "usable", sums.total - sums.used, sizes.zeroUnit);
    addSizeOf(storage, "used", sums.used, sizes.zeroUnit);
    if (sizes.hasTorvane) {
        // This size is already in GB, so it skips the block conversion and zeroUnit does not apply
        // to it.
        support::addSize(storage, "torvane", sizes.torvaneGB, "GB");
    } else {
        addSizeOf(storage, "cache", sums.total, sizes.zeroUnit);
    }
    addSizeOf(storage, "free", sums.total - sums.used, sizes.zeroUnit);
}

void writeStorageSummary(const StorageSizes& sizes, json::Object& out)
{
    json::ObjectBuilder summary(out);
    {
        // The braces close "storage" before the two counts are added to the summary around it.
        json::ObjectBuilder storage = summary.AddObject("storage");
        writeStorage(sizes, storage);
    }
    summary.Add("foreignPDCount", json::Number(sizes.sums.foreign));
    summary.Add("unconfiguredPhysicalDiskCount", json::Number(sizes.sums.unconfigured));
}

http::HTTPCommand::HTTPStatus_ getDeviceCounts(bk::BKControllerAccess& access, json::Object& out,
                                               const std::string& controllerIdText,
                                               const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    std::uint32_t disks = 0;
    std::uint32_t backplanes = 0;
    // Checked before the first write, since the members below go straight into the caller's
    // object.
    if (!access.deviceSummaryCounts(controllerIdText, disks, backplanes)) {
        return http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
    }
    out["physicalDiskCount"] = json::Number(disks);
    out["enclosureCount"] = json::Number(access.listedEnclosureCount(serverId, controllerIdText));
    out["backPlaneCount"] = json::Number(backplanes);
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

// driveStatus must be 0 on entry: with an empty drive list, or when the list itself fails, nothing
// here sets it, and the caller reads it afterwards.
http::HTTPCommand::HTTPStatus_ sumListedDrives(bk::BKControllerAccess& access, std::uint16_t controllerId,
                                               const std::string& serverId, StorageSums& sums,
                                               int& driveStatus)
{
    std::vector<std::uint16_t> deviceIds;
    // The drive list document is fetched and parsed only when the access cannot supply the ids
    // directly.
    if (!access.listedDiskIds(serverId, controllerId, deviceIds)) {
        const http::HTTPCommand::HTTPStatus_ status =
            listedDiskIdsOf(access, serverId, controllerId, deviceIds);
        if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
            return status;
        }
    }
    for (const std::uint16_t deviceId : deviceIds) {
        const bk::Bytes& info = access.driveRecord(deviceId, driveStatus);
        // The first unreadable record ends the walk. sums then covers just the drives before it
        // and must not be written out as a total.
        if (driveStatus != 0) {
            return http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
        }
        sums.add(ConstRecord(info.data(), info.size()));
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

int getStorageCounts(bk::BKControllerAccess& access, json::Object& out, const std::string& uri,
                     std::uint16_t controllerId, const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    StorageSizes sizes;
    int driveStatus = 0;
    const http::HTTPCommand::HTTPStatus_ status =
        sumListedDrives(access, controllerId, serverId, sizes.sums, driveStatus);
    // Tested before the HTTP status because a failed record also gives 500; only driveStatus tells
    // that case, which needs a reply with the error text, from a failed drive list, whose status
    // is passed on unchanged.
    if (driveStatus != 0) {
        support::Reply reply(out);
        reply.commandFailure(driveStatus, access.errorText(driveStatus), uri);
        return http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
    }
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return status;
    }
    writeStorageSummary(sizes, out);
    // Success is 0 here, not 200, so a caller must compare with 0.
    return 0;
}

} // namespace gx3
} // namespace plugins
