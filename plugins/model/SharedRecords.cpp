/*
 * Keeps the drive and virtual-drive records of controllers in process-wide stores, one per kind of
 * set, and hands them out as shared pointers to const sets. A request asks through
 * RequestSharedRecords, which calls current() at most once per kind; current() compares the kept
 * version with the repository's cache version and calls the matching reader when they differ. The
 * stores are guarded by a mutex that is held for the lookup and the update, not for the repository
 * reads between them. A set that is replaced in the store lives on until the last request holding
 * it lets go.
 */
#include "plugins/model/SharedRecords.h"

#include "plugins/model/MaintenancePredicates.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/StringHelper.h"

#include <map>
#include <mutex>
#include <utility>

namespace plugins {

namespace model {

namespace {

// A set with the cache version it was read for. A null set under the current version is an answer
// too: it says that the read failed and is not to be repeated.
template <class Set> struct Kept {
    std::uint64_t version = 0;
    // nullptr when a read of that version failed.
    std::shared_ptr<const Set> records;
};

// The sets of one kind, by server and controller.
template <class Set> struct Store {
    std::mutex mutex;
    std::map<std::pair<std::string, ids::Controller>, Kept<Set>> kept;
};

// The static inside the template gives one store for each type of set, created at the first call;
// the language makes that creation thread-safe.
template <class Set> Store<Set>& store()
{
    static Store<Set> kept;
    return kept;
}

// Reads the whole set or nothing: one failing drive gives nullptr, so a missing id in a set means
// that the list did not hold it. An empty list gives an empty set, which differs from nullptr.
std::shared_ptr<const SharedDriveRecords> readDrives(const _COMMAND_HELPER_INFO& table,
                                                     ids::Controller controllerId,
                                                     const std::string& serverId,
                                                     const std::string& sessionId)
{
    const PhysicalDeviceList list(table, controllerId.value(), serverId, sessionId);
    if (list.status() != 0) {
        return nullptr;
    }
    std::vector<std::pair<ids::Device, SharedRecord>> records;
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        SharedRecord record(drovex::pdinfo::kSize, 0);
        if (table.getPhysicalDeviceInfo(controllerId.value(), entry.deviceId, record.data(), serverId.c_str(),
                                        sessionId.c_str()) != 0) {
            return nullptr;
        }
        records.emplace_back(ids::Device(entry.deviceId), std::move(record));
    }
    return std::make_shared<const SharedDriveRecords>(std::move(records));
}

// Works as readDrives does, with the target ids taken from the raw list record. A controller
// without virtual drives gives an empty set, not nullptr.
std::shared_ptr<const SharedVirtualDriveRecords> readVirtualDrives(const _COMMAND_HELPER_INFO& table,
                                                                   ids::Controller controllerId,
                                                                   const std::string& serverId,
                                                                   const std::string& sessionId)
{
    namespace ldlist = drovex::ldlist;
    std::vector<std::uint8_t> list(ldlist::kSize, 0);
    if (table.getLogicalDriveList(controllerId.value(), list.data(), serverId.c_str(), sessionId.c_str()) !=
        0) {
        return nullptr;
    }
    std::vector<std::pair<ids::Target, SharedRecord>> records;
    for (const ids::Target target : model::MaintenancePredicates::targetIds(list)) {
        SharedRecord record(drovex::ldinfo::kSize, 0);
        if (table.getLogicalDriveInfo(controllerId.value(), target.value(), record.data(), serverId.c_str(),
                                      sessionId.c_str()) != 0) {
            return nullptr;
        }
        records.emplace_back(target, std::move(record));
    }
    return std::make_shared<const SharedVirtualDriveRecords>(std::move(records));
}

// Read is the reader for the kind of set, called with no lock held. Requests that miss at the same
// moment may therefore each read the set, but a slow repository does not hold up requests for sets
// already kept.
template <class Set, typename Read>
std::shared_ptr<const Set> current(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                   const std::string& serverId, const std::string& sessionId, Read read)
{
    std::uint64_t version = 0;
    // Without a version nothing could tell when a kept set is out of date, so the store is neither
    // asked nor filled.
    if (table.getCacheVersion == nullptr || table.getCacheVersion(&version, serverId.c_str()) != 0) {
        return nullptr;
    }
    Store<Set>& kept = store<Set>();
    // Server ids are matched without regard to case: one set for all spellings.
    std::string server = serverId;
    // Only the key is lowered; the repository calls still get the caller's spelling.
    utils::StringHelper::to_lower(server);
    const auto key = std::make_pair(std::move(server), controllerId);
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        const auto found = kept.kept.find(key);
        if (found != kept.kept.end() && found->second.version == version) {
            // May be nullptr, when the read for this version failed.
            return found->second.records;
        }
    }
    // Read after the version was taken: a change during the reads moves it
    // on, and what was read under it is never taken for a later version.
    std::shared_ptr<const Set> records = read(table, controllerId, serverId, sessionId);
    std::lock_guard<std::mutex> lock(kept.mutex);
    Kept<Set>& entry = kept.kept[key];
    // Keeps a slow reader from putting an older set over a newer one. If one request took version
    // 7 and another has since stored version 8, 8 <= 7 is false and the store stays at 8, while
    // the first request still gets the set it read. A new entry starts at version 0, so it is
    // filled whatever the version.
    if (entry.version <= version) {
        entry.version = version;
        entry.records = records;
    }
    return records;
}

} // namespace

std::shared_ptr<const SharedDriveRecords> currentDriveRecords(const _COMMAND_HELPER_INFO& table,
                                                              ids::Controller controllerId,
                                                              const std::string& serverId,
                                                              const std::string& sessionId)
{
    return current<SharedDriveRecords>(table, controllerId, serverId, sessionId, readDrives);
}

std::shared_ptr<const SharedVirtualDriveRecords> currentVirtualDriveRecords(const _COMMAND_HELPER_INFO& table,
                                                                            ids::Controller controllerId,
                                                                            const std::string& serverId,
                                                                            const std::string& sessionId)
{
    return current<SharedVirtualDriveRecords>(table, controllerId, serverId, sessionId, readVirtualDrives);
}

// The pointer returned points into the set that m_drives holds, so it stays valid as long as this
// object does, even when the store has moved on to a newer set.
const SharedRecord* RequestSharedRecords::drive(ids::Device deviceId)
{
    if (!m_drivesAsked && m_table != nullptr) {
        // Set before the outcome is known, so a failed read is not asked for again by this
        // request; later calls then answer nullptr.
        m_drivesAsked = true;
        m_drives = currentDriveRecords(*m_table, m_controllerId, m_serverId, m_sessionId);
    }
    return m_drives != nullptr ? m_drives->find(deviceId) : nullptr;
}

const SharedRecord* RequestSharedRecords::virtualDrive(ids::Target targetId)
{
    if (!m_virtualDrivesAsked && m_table != nullptr) {
        m_virtualDrivesAsked = true;
        m_virtualDrives = currentVirtualDriveRecords(*m_table, m_controllerId, m_serverId, m_sessionId);
    }
    return m_virtualDrives != nullptr ? m_virtualDrives->find(targetId) : nullptr;
}

} // namespace model
} // namespace plugins
