/*
 * Checks controller, drive and logical-drive ids by reading the matching list from the repository
 * and searching it. The drive and logical-drive checks share one path, which differs only in the
 * reader passed in and the kind under which the list is kept. Where keeping is allowed, a list is
 * stored with the version or generation it was read under, and later checks are answered from it.
 * The server key from serverKeyOf decides whether a list may be kept and under which server.
 */
#include "repository/commands/Validators.h"

#include "repository/Repository.h"
#include "repository/RepositoryStatus.h"
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"
#include "repository/commands/ValidationMemo.h"
#include "utils/Logger.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>
#include <vector>

namespace repository::commands {

namespace {

// Lists are kept only when the repository answers them, not a test's operations.
bool memoUsable(int serverKey)
{
    // Every unknown server id gets the same key, so lists kept under it would mix different
    // servers.
    return serverKey != STATUS_UNKNOWN_SERVER && !operationsReplaced();
}

int readDriveIds(uint32_t index, const char* serverId, const char* token, std::vector<uint32_t>& ids)
{
    // Starts as null so that the failure path can tell whether there is a block to free.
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
    // The first view covers just the bytes before the entries, enough to read the size, which then
    // bounds the view over the whole block.
    const uint32_t size = header.u32(drovex::pdlist::kSize.offset);
    const uint32_t count = header.u32(drovex::pdlist::kCount.offset);
    const drovex::ConstRecord entries(list, size);
    ids.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t at = drovex::pdlist::kEntries + i * drovex::pdlist::kEntrySize;
        ids.push_back(entries.u16(at + drovex::pdlist::kDeviceId.offset));
    }
    // The ids are copied out by now, so the block can go; the caller never sees it.
    freePhysicalDevicesList(list);
    return STATUS_SUCCESS;
}

int readTargetIds(uint32_t index, const char* serverId, const char* token, std::vector<uint32_t>& ids)
{
    // The caller supplies this block at its full fixed size, so unlike the drive list there is
    // nothing to free on any return.
    std::vector<uint8_t> list(drovex::ldlist::kSize, 0);
    const int status = getLogicalDriveList(index, list.data(), serverId, token);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    const drovex::ConstRecord record(list.data(), list.size());
    const uint32_t count = record.u32(drovex::ldlist::kCount.offset);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t at = drovex::ldlist::kEntries + i * drovex::ldlist::kEntrySize;
        // A count larger than the block can hold ends the loop at the last whole entry instead of
        // reading past it.
        if (!record.contains(at, drovex::ldlist::kEntrySize)) {
            break;
        }
        ids.push_back(record.u8(at + drovex::ldlist::kTargetId.offset));
    }
    return STATUS_SUCCESS;
}

using ListReader = int (*)(uint32_t index, const char* serverId, const char* token,
                           std::vector<uint32_t>& ids);

// 0 when the controller's list holds `id`, else 12 or the list's status. A
// list kept since the cache last changed answers without reading it again.
int validateInList(MemoList kind, ListReader read, uint32_t index, uint32_t id, const char* serverId,
                   const char* token)
{
    const int serverKey = serverKeyOf(serverId);
    const bool memo = memoUsable(serverKey);
    if (memo) {
        // The controller is checked first, so that a kept list does not answer for a controller
        // its server no longer reports. Without the memo, the list read's own status has to tell.
        const int controller = validateControllerId(index, serverId, token);
        if (controller != STATUS_SUCCESS) {
            return controller;
        }
        bool found = false;
        // Two answers come back: the return value says whether a kept list could be used, found
        // whether it holds the id. With a kept list of 4 and 7, id 5 gives true and found false,
        // so the result is 12 without a read.
        if (ValidationMemo::instance().lookup(kind, serverKey, index, Repository::instance().cacheVersion(),
                                              id, found)) {
            return found ? STATUS_SUCCESS : STATUS_INVALID_ID;
        }
    }
    // Taken before the read: a change during the read makes the kept list stale at once.
    const uint64_t version = Repository::instance().cacheVersion();
    std::vector<uint32_t> ids;
    const int status = read(index, serverId, token, ids);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Searched before keep, which is handed the vector by move.
    const bool found = std::find(ids.begin(), ids.end(), id) != ids.end();
    if (memo) {
        ValidationMemo::instance().keep(kind, serverKey, index, version, std::move(ids));
    }
    return found ? STATUS_SUCCESS : STATUS_INVALID_ID;
}

} // namespace

int validateControllerId(uint32_t index, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "validateControllerId");
    // The local server's controller list changes only with the server generation;
    // a remote server's list is its session's, asked each time.
    const int serverKey = serverKeyOf(serverId);
    const bool memo = serverKey == 0 && memoUsable(serverKey);
    // Read before the list for the same reason as the cache version in validateInList.
    const uint64_t generation = Repository::instance().serverGeneration();
    bool found = false;
    // This list belongs to the server and not to one controller, so the controller slot is a fixed
    // 0 and index is passed as the id to look for.
    if (memo && ValidationMemo::instance().lookup(MemoList::Controllers, 0, 0, generation, index, found)) {
        return found ? STATUS_SUCCESS : STATUS_INVALID_ID;
    }
    uint16_t indexes[drovex::kMaxControllers] = {};
    uint8_t count = 0;
    const int status = getControllersList(indexes, &count, serverId, token);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    std::vector<uint32_t> ids;
    // The second bound keeps the loop inside the array whatever count is reported.
    for (uint8_t i = 0; i < count && i < drovex::kMaxControllers; ++i) {
        ids.push_back(indexes[i]);
    }
    found = std::find(ids.begin(), ids.end(), index) != ids.end();
    if (memo) {
        ValidationMemo::instance().keep(MemoList::Controllers, 0, 0, generation, std::move(ids));
    }
    return found ? STATUS_SUCCESS : STATUS_INVALID_ID;
}

int validatePDId(uint32_t index, uint16_t deviceId, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "validatePDId");
    return validateInList(MemoList::Drives, readDriveIds, index, deviceId, serverId, token);
}

// The list's target ids are read as single bytes, so a targetId above 255, such as 300, matches
// none of them.
int validateLDTargetId(uint32_t index, uint16_t targetId, const char* serverId, const char* token)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "validateLDTargetId");
    return validateInList(MemoList::LogicalDrives, readTargetIds, index, targetId, serverId, token);
}

int serverKeyOf(const char* serverId)
{
    if (serverId == nullptr) {
        return STATUS_UNKNOWN_SERVER;
    }
    // The local server, as the directory answers it, without building its name.
    if (serverId[0] == '0' && serverId[1] == '\0') {
        return 0;
    }
    const int key = Repository::instance().servers().getServerKeyFromId(serverId);
    // followLocalServerId is asked only when the directory does not know the text; if it accepts,
    // the key is 0, otherwise the directory's answer stands, unknown included.
    return key == STATUS_UNKNOWN_SERVER && followLocalServerId(serverId) ? 0 : key;
}

void markCachedReadChanged(uint32_t index, int serverKey, const char* token, uint32_t opcode)
{
    Repository::instance().markOpcodeChanged(static_cast<uint16_t>(index), opcode, serverKey, token);
}

} // namespace repository::commands
