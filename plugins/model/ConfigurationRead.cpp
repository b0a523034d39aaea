/*
 * Lets a reader work on a configuration the caller already keeps or on one it reads and owns, with
 * the read's status stored beside the block.
 */
#include "plugins/model/ConfigurationRead.h"

#include "controllerlib/CommandHelperInfo.h"

namespace plugins {

namespace model {

std::unique_ptr<KeptConfiguration> KeptConfiguration::read(const _COMMAND_HELPER_INFO& table,
                                                           ids::Controller controllerId,
                                                           const std::string& serverId,
                                                           const std::string& sessionId)
{
    // The release function comes from the same table that fills the block, so both belong
    // together.
    auto kept = std::make_unique<KeptConfiguration>(table.freeConfigurationData);
    kept->status = table.getConfigurationData(controllerId.value(), kept->block.out(), serverId.c_str(),
                                              sessionId.c_str());
    return kept;
}

// m_used takes its pointer from m_own, so m_own must stay declared first in the class. With a kept
// configuration m_own is null and release() has no effect.
ConfigurationRead::ConfigurationRead(const KeptConfiguration* kept, const _COMMAND_HELPER_INFO& table,
                                     ids::Controller controllerId, const std::string& serverId,
                                     const std::string& sessionId)
    : m_own(kept == nullptr ? KeptConfiguration::read(table, controllerId, serverId, sessionId) : nullptr),
      m_used(kept == nullptr ? m_own.get() : kept)
{
}

} // namespace model
} // namespace plugins
