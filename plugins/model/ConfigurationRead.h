#pragma once

// The controller's configuration (command-table getConfigurationData) as a
// reader uses it: the one kept for a list when the reader is given one, else
// read for the reader alone and given back when it ends (or at release()).
//
//     ConfigurationRead config(kept, table, controllerId, serverId, session);
//     if (config.status() != 0) { ... }
//     const support::ConfigDataView view = config.configuration();

#include "plugins/framework/ElementIds.h"
#include "plugins/support/RepositoryBlock.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

namespace model {

// A configuration as its read left it: the read's status and block.
struct HUBREX_EXPORT KeptConfiguration {
    explicit KeptConfiguration(support::RepositoryBlock::Release release) : block(release) {}

    static std::unique_ptr<KeptConfiguration> read(const _COMMAND_HELPER_INFO& table,
                                                   ids::Controller controllerId, const std::string& serverId,
                                                   const std::string& sessionId);

    int status = 0;
    support::RepositoryBlock block;
};

class HUBREX_EXPORT ConfigurationRead {
public:
    // `kept` (when not null) is used as it is; it outlives this object.
    ConfigurationRead(const KeptConfiguration* kept, const _COMMAND_HELPER_INFO& table,
                      ids::Controller controllerId, const std::string& serverId,
                      const std::string& sessionId);

    int status() const { return m_used->status; }
    support::ConfigDataView configuration() const { return m_used->block.configuration(); }
    // Gives back a configuration read for this reader; nothing of it may be
    // used afterwards.
    void release() { m_own.reset(); }

private:
    std::unique_ptr<KeptConfiguration> m_own;
    const KeptConfiguration* m_used;
};

} // namespace model
} // namespace plugins
