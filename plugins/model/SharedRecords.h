#pragma once

// The drive record of every entry of a controller's drive list, and the
// record of every virtual drive of its virtual-drive list, read once for all
// the requests that ask while the repository's cache stays as it was (its
// cache version, command-table slot 187): a request then takes them from
// memory instead of reading each drive again. Each set is read at once,
// after the version was taken, and kept only when every read succeeded; a
// set of that version that failed is not tried again. Once the version
// moves on (an event, a stale mark), a set no longer answers and the next
// request reads it again. A server whose reads the repository answers
// outside that cache (a remote one) has none.

#include "hubrex_export.h"
#include "plugins/framework/ElementIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {

namespace model {

// Records by the id of one kind (drives by device id, virtual drives by
// target id).
template <class Id> class SharedRecords {
public:
    using Record = std::vector<std::uint8_t>;

    explicit SharedRecords(std::vector<std::pair<Id, Record>> records)
    {
        for (auto& entry : records) {
            const std::size_t at = entry.first.value();
            if (m_positions.size() <= at) {
                m_positions.resize(at + 1, 0);
            }
            // An id listed twice keeps its first record.
            if (m_positions[at] == 0) {
                m_records.push_back(std::move(entry.second));
                m_positions[at] = static_cast<std::uint32_t>(m_records.size());
            }
        }
    }

    // The record of an id of the list, or nullptr.
    const Record* find(Id id) const
    {
        const std::size_t at = id.value();
        return at < m_positions.size() && m_positions[at] != 0 ? &m_records[m_positions[at] - 1] : nullptr;
    }

private:
    std::vector<Record> m_records;
    // By id: the position of its record plus one, 0 for none.
    std::vector<std::uint32_t> m_positions;
};

using SharedRecord = std::vector<std::uint8_t>;
using SharedDriveRecords = SharedRecords<ids::Device>;
using SharedVirtualDriveRecords = SharedRecords<ids::Target>;

// The set of the controller for the repository's current cache version:
// the one kept for it, else read now; nullptr when the server has no cache
// version or a read of the set failed for this version.
HUBREX_EXPORT std::shared_ptr<const SharedDriveRecords> currentDriveRecords(const _COMMAND_HELPER_INFO& table,
                                                                            ids::Controller controllerId,
                                                                            const std::string& serverId,
                                                                            const std::string& sessionId);
HUBREX_EXPORT std::shared_ptr<const SharedVirtualDriveRecords>
currentVirtualDriveRecords(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                           const std::string& serverId, const std::string& sessionId);

// The sets of one controller as one request takes them: each set is asked
// for once, when its first record is wanted; none without a table. The texts
// are the owner's and must outlive it.
class HUBREX_EXPORT RequestSharedRecords {
public:
    RequestSharedRecords(const _COMMAND_HELPER_INFO* table, ids::Controller controllerId,
                         // Server id and session id: every caller passes the request's own pair.
                         // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                         const std::string& serverId, const std::string& sessionId)
        : m_table(table), m_controllerId(controllerId), m_serverId(serverId), m_sessionId(sessionId)
    {
    }

    // The shared record of a drive or a virtual drive, or nullptr.
    const SharedRecord* drive(ids::Device deviceId);
    const SharedRecord* virtualDrive(ids::Target targetId);

private:
    const _COMMAND_HELPER_INFO* m_table;
    ids::Controller m_controllerId;
    const std::string& m_serverId;
    const std::string& m_sessionId;
    bool m_drivesAsked = false;
    std::shared_ptr<const SharedDriveRecords> m_drives;
    bool m_virtualDrivesAsked = false;
    std::shared_ptr<const SharedVirtualDriveRecords> m_virtualDrives;
};

} // namespace model
} // namespace plugins
