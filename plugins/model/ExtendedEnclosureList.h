#pragma once

// The extended enclosure list that the repository allocates (slot 136),
// released (slot 137) when this object ends, whatever the read gave.

#include "plugins/framework/ElementIds.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

using Bytes = std::vector<std::uint8_t>;

class ExtendedEnclosureList {
public:
    ExtendedEnclosureList(const _COMMAND_HELPER_INFO& table, ids::Controller controller,
                          const std::string& server, const std::string& session)
        : m_table(table)
    {
        m_status = table.getEnclosureListExt(controller.value(), &m_block, server.c_str(), session.c_str());
    }
    ~ExtendedEnclosureList()
    {
        if (m_block != nullptr) {
            m_table.freeEnclosureListExt(m_block);
        }
    }
    ExtendedEnclosureList(const ExtendedEnclosureList&) = delete;
    ExtendedEnclosureList& operator=(const ExtendedEnclosureList&) = delete;

    int status() const { return m_status; }
    // A copy of the list's bytes, as far as its total size states.
    Bytes bytes() const
    {
        if (m_status != 0 || m_block == nullptr) {
            return Bytes();
        }
        const auto* data = static_cast<const std::uint8_t*>(m_block);
        const std::size_t total = std::min<std::size_t>(
            std::max<std::size_t>(drovex::loadLE(data, drovex::encllistext::kTotalSize.width),
                                  drovex::encllistext::kEntries),
            kMaxExtendedList);
        return Bytes(data, data + total);
    }

private:
    // A list is never taken as larger than this.
    static constexpr std::size_t kMaxExtendedList = 1u << 20;

    const _COMMAND_HELPER_INFO& m_table;
    void* m_block = nullptr;
    int m_status = 0;
};

} // namespace model
} // namespace plugins
