#pragma once

// The physical-device list of a controller (command-table slot 63), released
// with slot 64 when this object ends, whatever the read gave. Its entries are
// walked only as far as the block that the repository sized holds them.

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {

class PhysicalDeviceList {
public:
    struct Entry {
        std::uint16_t deviceId;
        std::uint16_t enclDeviceId;
        std::uint8_t scsiDevType;
    };

    PhysicalDeviceList(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                       const std::string& serverId, const std::string& sessionId)
        : m_table(table)
    {
        m_status = table.getPhysicalDevicesList(controllerId, &m_block, serverId.c_str(), sessionId.c_str());
    }
    ~PhysicalDeviceList() { m_table.freePhysicalDevicesList(m_block); }
    PhysicalDeviceList(const PhysicalDeviceList&) = delete;
    PhysicalDeviceList& operator=(const PhysicalDeviceList&) = delete;

    // 0, or the status of the read.
    int status() const { return m_status; }

    // The count the list states, before bounding.
    std::uint64_t statedCount() const
    {
        return m_status == 0 && m_block != nullptr
                   ? drovex::loadLE(static_cast<const std::uint8_t*>(m_block) + drovex::pdlist::kCount.offset,
                                    drovex::pdlist::kCount.width)
                   : 0;
    }

    std::vector<Entry> entries() const
    {
        if (m_status != 0 || m_block == nullptr) {
            return {};
        }
        const auto* bytes = static_cast<const std::uint8_t*>(m_block);
        const std::size_t size =
            std::min<std::size_t>(drovex::loadLE(bytes + drovex::pdlist::kSize.offset, 4), MAX_BLOCK);
        return entriesOf(bytes, size);
    }

    // The entries of a list of `size` bytes from `bytes`, as many as they hold.
    static std::vector<Entry> entriesOf(const std::uint8_t* bytes, std::size_t size)
    {
        std::vector<Entry> result;
        const std::size_t held = size > drovex::pdlist::kEntries
                                     ? (size - drovex::pdlist::kEntries) / drovex::pdlist::kEntrySize
                                     : 0;
        if (held == 0) {
            return result;
        }
        const drovex::ConstRecord list(bytes, size);
        const std::size_t count = std::min<std::size_t>(list.get(drovex::pdlist::kCount), held);
        result.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t e = drovex::pdlist::kEntries + i * drovex::pdlist::kEntrySize;
            result.push_back(
                {static_cast<std::uint16_t>(list.get(e + drovex::pdlist::kDeviceId.offset, 2)),
                 static_cast<std::uint16_t>(list.get(e + drovex::pdlist::kEnclDeviceId.offset, 2)),
                 static_cast<std::uint8_t>(list.get(e + drovex::pdlist::kScsiDevType.offset, 1))});
        }
        return result;
    }

private:
    // A block of the repository is never taken as larger than this.
    static constexpr std::size_t MAX_BLOCK = 16u << 20;

    const _COMMAND_HELPER_INFO& m_table;
    void* m_block = nullptr;
    int m_status = 0;
};

} // namespace plugins
