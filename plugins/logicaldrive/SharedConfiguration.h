#pragma once

// What the GET of every virtual drive of one controller reads alike: the
// configuration it finds its drive in (the one after import while a drive
// of the controller is foreign), the controller's generation and the
// drive-group numbering. A list of such drives reads them once, at the
// first drive that gets that far; a drive's own GET reads them for itself.

#include "plugins/logicaldrive/VirtualDriveDocument.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/support/RepositoryBlock.h"

#include <cstdint>
#include <memory>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace vdrive {

class SharedConfiguration {
public:
    // The drive list and its foreign scan, the generation and the
    // configuration, at the first call only.
    void read(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId, const std::string& serverId,
              const std::string& session, const model::VirtualDriveReads& reads);

    int listStatus() const { return m_listStatus; }     // 0, or the drive list's failed read
    int configStatus() const { return m_configStatus; } // 0, or the configuration's failed read
    const std::string& generation() const { return m_generation; }
    support::ConfigDataView configuration() const { return m_config->configuration(); }

    // The numbering of the array-helper document that `make` answers, asked
    // at the first call only.
    template <class Make> const model::DriveGroupNumbering& groups(const Make& make)
    {
        if (m_groups == nullptr) {
            m_groups = std::make_unique<model::DriveGroupNumbering>(*make());
        }
        return *m_groups;
    }

private:
    bool m_read = false;
    int m_listStatus = 0;
    int m_configStatus = 0;
    std::string m_generation;
    std::unique_ptr<support::RepositoryBlock> m_config;
    std::unique_ptr<model::DriveGroupNumbering> m_groups;
};

} // namespace vdrive
} // namespace plugins
