#pragma once

// The server's identifier (from its network interfaces' MAC address), worked
// out once and kept. A caller that finds the kept value refused asks again
// with `refreshed`, so that a changed network interface is still seen.

#include "utility_export.h"

#include <functional>
#include <mutex>
#include <string>

namespace utils {

class UTILITY_EXPORT ServerIdentity {
public:
    using Derive = std::function<std::string()>;

    explicit ServerIdentity(Derive derive);

    // The kept identifier; the first call works it out.
    std::string current();
    // Works the identifier out again and keeps the new value.
    std::string refreshed();

    // The process's own, derived through utils::System::getMACAddress.
    static ServerIdentity& local();

private:
    Derive m_derive;
    std::mutex m_mutex;
    bool m_known;
    std::string m_identifier;
};

} // namespace utils
