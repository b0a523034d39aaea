#include "plugins/family/bk/FlashLock.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>

namespace plugins {
namespace bk {

namespace {

std::mutex& flashesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& flashesRunning()
{
    static std::set<std::string>* running = new std::set<std::string>();
    return *running;
}

} // namespace

FlashLock::FlashLock(const std::string& serverId, std::uint32_t controllerIndex) : m_held(false)
{
    std::string server = serverId;
    std::transform(server.begin(), server.end(), server.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    m_key = server + "/" + std::to_string(controllerIndex);
    std::lock_guard<std::mutex> lock(flashesMutex());
    m_held = flashesRunning().insert(m_key).second;
}

FlashLock::~FlashLock()
{
    if (m_held) {
        std::lock_guard<std::mutex> lock(flashesMutex());
        flashesRunning().erase(m_key);
    }
}

} // namespace bk
} // namespace plugins
