// The per-controller configuration lock: one mutex per key, made on first
// use and kept for the life of the process.
#include "plugins/support/ControllerConfigLock.h"

#include "plugins/support/PathValues.h"

#include "utils/StringHelper.h"

#include <map>

namespace plugins {
namespace support {

namespace {

std::shared_ptr<std::mutex> mutexFor(const std::string& key)
{
    static std::mutex registryMutex;
    static std::map<std::string, std::shared_ptr<std::mutex>> registry;
    std::lock_guard<std::mutex> guard(registryMutex);
    std::shared_ptr<std::mutex>& entry = registry[key];
    if (!entry) {
        entry = std::make_shared<std::mutex>();
    }
    return entry;
}

} // namespace

std::string ControllerConfigLock::keyOf(const std::string& serverId, std::uint32_t controllerId)
{
    std::string server = "local";
    if (namesRemoteServer(serverId)) {
        server = serverId;
        utils::StringHelper::to_lower(server);
    }
    return server + "/" + std::to_string(controllerId);
}

ControllerConfigLock::ControllerConfigLock(const std::string& serverId, std::uint32_t controllerId)
    : m_mutex(mutexFor(keyOf(serverId, controllerId))), m_lock(*m_mutex)
{
}

ControllerConfigLock::~ControllerConfigLock() = default;

} // namespace support
} // namespace plugins
