#include "plugins/model/SharedRecords.h"

#include "plugins/model/MaintenancePredicates.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/StringHelper.h"

#include <map>
#include <mutex>
#include <tuple>

namespace plugins {

namespace model {

namespace {

enum class Kind { Drives, VirtualDrives };

struct Kept {
    std::uint64_t version = 0;
    // nullptr when a read of that version failed.
    std::shared_ptr<const SharedRecords> records;
};

struct Store {
    std::mutex mutex;
    std::map<std::tuple<Kind, std::string, std::uint32_t>, Kept> kept;
};

Store& store()
{
    static Store kept;
    return kept;
}

using Records = std::vector<std::pair<std::uint16_t, SharedRecords::Record>>;

std::shared_ptr<const SharedRecords> readDrives(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                                                const std::string& serverId, const std::string& sessionId)
{
    const PhysicalDeviceList list(table, controllerId, serverId, sessionId);
    if (list.status() != 0) {
        return nullptr;
    }
    Records records;
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        SharedRecords::Record record(drovex::pdinfo::kSize, 0);
        if (table.getPhysicalDeviceInfo(controllerId, entry.deviceId, record.data(), serverId.c_str(),
                                        sessionId.c_str()) != 0) {
            return nullptr;
        }
        records.emplace_back(entry.deviceId, std::move(record));
    }
    return std::make_shared<const SharedRecords>(std::move(records));
}

std::shared_ptr<const SharedRecords> readVirtualDrives(const _COMMAND_HELPER_INFO& table,
                                                       std::uint32_t controllerId,
                                                       const std::string& serverId,
                                                       const std::string& sessionId)
{
    namespace ldlist = drovex::ldlist;
    std::vector<std::uint8_t> list(ldlist::kSize, 0);
    if (table.getLogicalDriveList(controllerId, list.data(), serverId.c_str(), sessionId.c_str()) != 0) {
        return nullptr;
    }
    Records records;
    for (const std::uint8_t target : model::MaintenancePredicates::targetIds(list)) {
        SharedRecords::Record record(drovex::ldinfo::kSize, 0);
        if (table.getLogicalDriveInfo(controllerId, target, record.data(), serverId.c_str(),
                                      sessionId.c_str()) != 0) {
            return nullptr;
        }
        records.emplace_back(target, std::move(record));
    }
    return std::make_shared<const SharedRecords>(std::move(records));
}

template <typename Read>
std::shared_ptr<const SharedRecords> current(Kind kind, const _COMMAND_HELPER_INFO& table,
                                             std::uint32_t controllerId, const std::string& serverId,
                                             const std::string& sessionId, Read read)
{
    std::uint64_t version = 0;
    if (table.getCacheVersion == nullptr || table.getCacheVersion(&version, serverId.c_str()) != 0) {
        return nullptr;
    }
    Store& kept = store();
    // Server ids are matched without regard to case: one set for all spellings.
    std::string server = serverId;
    utils::StringHelper::to_lower(server);
    const auto key = std::make_tuple(kind, std::move(server), controllerId);
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        const auto found = kept.kept.find(key);
        if (found != kept.kept.end() && found->second.version == version) {
            return found->second.records;
        }
    }
    // Read after the version was taken: a change during the reads moves it
    // on, and what was read under it is never taken for a later version.
    std::shared_ptr<const SharedRecords> records = read(table, controllerId, serverId, sessionId);
    std::lock_guard<std::mutex> lock(kept.mutex);
    Kept& entry = kept.kept[key];
    if (entry.version <= version) {
        entry.version = version;
        entry.records = records;
    }
    return records;
}

} // namespace

SharedRecords::SharedRecords(std::vector<std::pair<std::uint16_t, Record>> records)
{
    for (auto& entry : records) {
        const std::uint16_t id = entry.first;
        if (m_positions.size() <= id) {
            m_positions.resize(std::size_t{id} + 1, 0);
        }
        // An id listed twice keeps its first record.
        if (m_positions[id] == 0) {
            m_records.push_back(std::move(entry.second));
            m_positions[id] = static_cast<std::uint32_t>(m_records.size());
        }
    }
}

const SharedRecords::Record* SharedRecords::find(std::uint16_t id) const
{
    return id < m_positions.size() && m_positions[id] != 0 ? &m_records[m_positions[id] - 1] : nullptr;
}

std::shared_ptr<const SharedRecords> currentDriveRecords(const _COMMAND_HELPER_INFO& table,
                                                         std::uint32_t controllerId,
                                                         const std::string& serverId,
                                                         const std::string& sessionId)
{
    return current(Kind::Drives, table, controllerId, serverId, sessionId, readDrives);
}

std::shared_ptr<const SharedRecords> currentVirtualDriveRecords(const _COMMAND_HELPER_INFO& table,
                                                                std::uint32_t controllerId,
                                                                const std::string& serverId,
                                                                const std::string& sessionId)
{
    return current(Kind::VirtualDrives, table, controllerId, serverId, sessionId, readVirtualDrives);
}

const SharedRecords::Record* RequestSharedRecords::drive(std::uint16_t deviceId)
{
    if (!m_drivesAsked && m_table != nullptr) {
        m_drivesAsked = true;
        m_drives = currentDriveRecords(*m_table, m_controllerId, m_serverId, m_sessionId);
    }
    return m_drives != nullptr ? m_drives->find(deviceId) : nullptr;
}

const SharedRecords::Record* RequestSharedRecords::virtualDrive(std::uint8_t targetId)
{
    if (!m_virtualDrivesAsked && m_table != nullptr) {
        m_virtualDrivesAsked = true;
        m_virtualDrives = currentVirtualDriveRecords(*m_table, m_controllerId, m_serverId, m_sessionId);
    }
    return m_virtualDrives != nullptr ? m_virtualDrives->find(targetId) : nullptr;
}

} // namespace model
} // namespace plugins
