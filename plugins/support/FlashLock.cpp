// The controllers being flashed: one set of keys for the process.
#include "plugins/support/FlashLock.h"

#include "plugins/support/ControllerConfigLock.h"

#include <mutex>
#include <set>

namespace plugins {
namespace support {

namespace {

std::mutex& flashesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The set is never freed, so it outlasts the destruction of statics at process exit. Callers hold
// flashesMutex while they use it.
std::set<std::string>& flashesRunning()
{
    static std::set<std::string>* running = new std::set<std::string>();
    return *running;
}

} // namespace

FlashLock::FlashLock(const std::string& serverId, std::uint32_t controllerId)
    : m_key(ControllerConfigLock::keyOf(serverId, controllerId)), m_held(false)
{
    std::lock_guard<std::mutex> lock(flashesMutex());
    // insert gives false for a key already present, so a second lock is built unheld and does not
    // wait for the first flash.
    m_held = flashesRunning().insert(m_key).second;
}

FlashLock::~FlashLock()
{
    // A refused lock must leave the key alone: erasing it would free the controller while the
    // first flash still runs.
    if (m_held) {
        std::lock_guard<std::mutex> lock(flashesMutex());
        flashesRunning().erase(m_key);
    }
}

} // namespace support
} // namespace plugins
