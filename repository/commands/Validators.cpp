#include "repository/commands/Validators.h"

#include "repository/Repository.h"
#include "repository/RepositoryStatus.h"
#include "repository/commands/Entries.h"
#include "utils/Logger.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <vector>

namespace repository::commands {

int validateControllerId(uint32_t index, const char* serverId, const char* token)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "validateControllerId");
    uint16_t indexes[drovex::kMaxControllers] = {};
    uint8_t count = 0;
    const int status = getControllersList(indexes, &count, serverId, token);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    for (uint8_t i = 0; i < count && i < drovex::kMaxControllers; ++i) {
        if (indexes[i] == index) {
            return STATUS_SUCCESS;
        }
    }
    return STATUS_INVALID_ID;
}

int validatePDId(uint32_t index, uint16_t deviceId, const char* serverId, const char* token)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "validatePDId");
    void* list = nullptr;
    const int status = getPhysicalDevicesList(index, &list, serverId, token);
    if (status != STATUS_SUCCESS) {
        if (list != nullptr) {
            freePhysicalDevicesList(list);
        }
        return status;
    }
    // The list read has checked that the entries fit the block.
    const drovex::ConstRecord header(list, drovex::pdlist::kEntries);
    const uint32_t size = header.u32(drovex::pdlist::kSize.offset);
    const uint32_t count = header.u32(drovex::pdlist::kCount.offset);
    const drovex::ConstRecord entries(list, size);
    bool found = false;
    for (uint32_t i = 0; i < count && !found; ++i) {
        const std::size_t at = drovex::pdlist::kEntries + i * drovex::pdlist::kEntrySize;
        found = entries.u16(at + drovex::pdlist::kDeviceId.offset) == deviceId;
    }
    freePhysicalDevicesList(list);
    return found ? STATUS_SUCCESS : STATUS_INVALID_ID;
}

int validateLDTargetId(uint32_t index, uint16_t targetId, const char* serverId, const char* token)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "validateLDTargetId");
    std::vector<uint8_t> list(drovex::ldlist::kSize, 0);
    const int status = getLogicalDriveList(index, list.data(), serverId, token);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    const drovex::ConstRecord record(list.data(), list.size());
    const uint32_t count = record.u32(drovex::ldlist::kCount.offset);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t at = drovex::ldlist::kEntries + i * drovex::ldlist::kEntrySize;
        if (!record.contains(at, drovex::ldlist::kEntrySize)) {
            break;
        }
        if (record.u8(at + drovex::ldlist::kTargetId.offset) == targetId) {
            return STATUS_SUCCESS;
        }
    }
    return STATUS_INVALID_ID;
}

int serverKeyOf(const char* serverId)
{
    if (serverId == nullptr) {
        return STATUS_UNKNOWN_SERVER;
    }
    return Repository::instance().servers().getServerKeyFromId(serverId);
}

void markCachedReadStale(uint32_t index, int serverKey, const char* token, uint32_t opcode)
{
    Repository::instance().markOpcodeDirty(static_cast<uint16_t>(index), opcode, serverKey, token);
}

} // namespace repository::commands
