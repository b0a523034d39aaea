#pragma once

// The scoped hold of the repository lock, logged as every operation's
// acquisition and release is.

#include "utils/Logger.h"

#include <mutex>

namespace repository {

class RepositoryLock {
public:
    RepositoryLock(std::mutex& mutex, const char* operation) : m_hold(mutex), m_operation(operation)
    {
        utils::formatted_log_t(DEBUG, " [%1%] %2% ") % m_operation % "Acquiring lock: successful";
    }
    ~RepositoryLock()
    {
        utils::formatted_log_t(DEBUG, " [%1%] %2% ") % m_operation % "Releasing lock: successful";
    }
    RepositoryLock(const RepositoryLock&) = delete;
    RepositoryLock& operator=(const RepositoryLock&) = delete;

private:
    std::lock_guard<std::mutex> m_hold;
    const char* m_operation;
};

} // namespace repository
