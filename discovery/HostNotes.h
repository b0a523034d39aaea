#pragma once

// What the local server's description could not read of the host, each
// logged once when it is found (a host without an address, or whose name does
// not resolve, is served all the same): no address of its own, and the address
// that appears later; a host name that cannot be read or does not resolve.

#include <mutex>
#include <string>

namespace discovery {

class HostNotes {
public:
    // The address the description stands on; `addressed` false when the host
    // has none of its own and `ip` is the loopback address standing in.
    void noteAddress(bool addressed, const std::string& ip);
    // Reads the host name and resolves it (which may take the resolver's
    // time: not on a start-up path).
    void noteName();

private:
    std::mutex m_mutex;
    bool m_addressNoted = false;
    bool m_addressed = false;
    bool m_nameNoted = false;
};

} // namespace discovery
