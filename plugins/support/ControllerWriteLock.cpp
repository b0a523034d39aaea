/*
 * Keeps one mutex per controller id for the life of the process, and holds it while a
 * ControllerWriteLock lives.
 */
#include "plugins/support/ControllerWriteLock.h"

#include <map>
#include <memory>

namespace plugins {
namespace support {

namespace {

std::mutex& mutexOf(std::uint32_t controllerId)
{
    static std::mutex guard;
    static std::map<std::uint32_t, std::unique_ptr<std::mutex>> mutexes;
    const std::lock_guard<std::mutex> lock(guard);
    // operator[] leaves a null pointer for a new id; the guard keeps two threads from both filling
    // it.
    std::unique_ptr<std::mutex>& mutex = mutexes[controllerId];
    if (!mutex) {
        mutex = std::make_unique<std::mutex>();
    }
    return *mutex;
}

} // namespace

ControllerWriteLock::ControllerWriteLock(std::uint32_t controllerId) : m_lock(mutexOf(controllerId)) {}

} // namespace support
} // namespace plugins
