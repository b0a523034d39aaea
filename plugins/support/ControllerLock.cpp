#include "plugins/support/ControllerLock.h"

#include <map>
#include <memory>
#include <utility>

namespace plugins {
namespace support {

std::unique_lock<std::mutex> lockController(const std::string& serverId, std::uint32_t controllerId)
{
    static std::mutex guard;
    // The mutexes live as long as the process; there are few controllers.
    static std::map<std::pair<std::string, std::uint32_t>, std::unique_ptr<std::mutex>> locks;
    std::mutex* lock = nullptr;
    {
        std::lock_guard<std::mutex> held(guard);
        std::unique_ptr<std::mutex>& entry = locks[{serverId, controllerId}];
        if (!entry) {
            entry.reset(new std::mutex);
        }
        lock = entry.get();
    }
    return std::unique_lock<std::mutex>(*lock);
}

} // namespace support
} // namespace plugins
