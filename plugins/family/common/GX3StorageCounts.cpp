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
#include <utility>
#include <vector>

namespace plugins {
namespace gx3 {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const std::uint16_t STATE_UNCONFIGURED_GOOD = 0;
const std::uint16_t STATE_ONLINE = 24;
const std::uint16_t BLOCK_SIZE_4K = 4096;
const std::uint64_t BLOCKS_PER_4K_BLOCK = 8;

json::Object sizeOf(std::uint64_t blocks, const char* zeroUnit)
{
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnits(blocks, value, unit);
    return support::sizeObject(value, value == 0 && zeroUnit != nullptr ? zeroUnit : unit);
}

// A drive element without a device id gives an id no drive has.
const std::uint16_t NO_DEVICE = 0xFFFF;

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
    http::HTTPCommand::HTTPStatus_ status = access.runChild(
        http::RestApi::GET,
        "/servers/" + serverId + "/controllers/" + std::to_string(controllerId) + "/physicalDevices",
        json::Object(), drives);
    if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return status;
    }
    json::UnknownElement countMember = support::copyAt(drives, JC::COUNT);
    auto count = static_cast<std::uint16_t>(
        countMember.Is<json::Number>() ? countMember.CastTo<json::Number>().Value() : 0);
    json::UnknownElement valuesMember = support::copyAt(drives, JC::VALUE_S);
    const json::Array noValues;
    const json::Array& values =
        valuesMember.Is<json::Array>() ? valuesMember.CastTo<json::Array>() : noValues;
    const std::size_t walk = std::min<std::size_t>(count, values.Size());
    for (std::size_t i = 0; i < walk; ++i) {
        deviceIds.push_back(deviceIdOf(values[i]));
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace

void StorageSums::add(const ConstRecord& r)
{
    std::uint64_t size = r.get(pdinfo::kCoercedSize);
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

void writeStorageSummary(const StorageSums& sums, json::Object& out, const json::Object* torvane,
                         const char* zeroUnit)
{
    json::Object storage;
    storage[JC::TOTAL] = sizeOf(sums.total, zeroUnit);
    storage["usable"] = sizeOf(sums.total - sums.used, zeroUnit);
    storage["used"] = sizeOf(sums.used, zeroUnit);
    if (torvane != nullptr) {
        storage["torvane"] = *torvane;
    } else {
        storage["cache"] = sizeOf(sums.total, zeroUnit);
    }
    storage["free"] = sizeOf(sums.total - sums.used, zeroUnit);
    out["storage"] = std::move(storage);
    out["foreignPDCount"] = json::Number(sums.foreign);
    out["unconfiguredPhysicalDiskCount"] = json::Number(sums.unconfigured);
}

http::HTTPCommand::HTTPStatus_ getDeviceCounts(bk::BKControllerAccess& access, json::Object& out,
                                               const std::string& controllerIdText,
                                               const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    std::uint32_t disks = 0;
    std::uint32_t backplanes = 0;
    if (!access.deviceSummaryCounts(controllerIdText, disks, backplanes)) {
        return http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
    }
    out["physicalDiskCount"] = json::Number(disks);
    out["enclosureCount"] = json::Number(access.listedEnclosureCount(serverId, controllerIdText));
    out["backPlaneCount"] = json::Number(backplanes);
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

int getStorageCounts(bk::BKControllerAccess& access, json::Object& out, const std::string& uri,
                     std::uint16_t controllerId, const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    std::vector<std::uint16_t> deviceIds;
    if (!access.listedDiskIds(serverId, controllerId, deviceIds)) {
        const http::HTTPCommand::HTTPStatus_ status =
            listedDiskIdsOf(access, serverId, controllerId, deviceIds);
        if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
            return status;
        }
    }
    StorageSums sums;
    for (const std::uint16_t deviceId : deviceIds) {
        int result = 0;
        const bk::Bytes& info = access.driveRecord(deviceId, result);
        if (result != 0) {
            support::Reply reply(out);
            reply.commandFailure(result, access.errorText(result), uri);
            return http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
        }
        sums.add(ConstRecord(info.data(), info.size()));
    }
    writeStorageSummary(sums, out);
    return 0;
}

} // namespace gx3
} // namespace plugins
