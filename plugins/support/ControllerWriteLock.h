#pragma once

// Serialises the read-modify-write sequences of one controller across
// requests: a handler that reads a controller list, edits it and writes it
// back holds the controller's lock from the read to the write, so that two
// requests cannot both edit the same old copy.
//
//     support::ControllerWriteLock lock(controllerId);
//     read ...; edit ...; write ...;

#include "hubrex_export.h"

#include <cstdint>
#include <mutex>

namespace plugins {
namespace support {

class HUBREX_EXPORT ControllerWriteLock {
public:
    explicit ControllerWriteLock(std::uint32_t controllerId);
    ControllerWriteLock(const ControllerWriteLock&) = delete;
    ControllerWriteLock& operator=(const ControllerWriteLock&) = delete;

private:
    std::unique_lock<std::mutex> m_lock;
};

} // namespace support
} // namespace plugins
