/*
 * Logs what the host's address and name leave to be desired, holding back repeats. noteAddress
 * compares each call with the state noted before and logs on changes, while noteName does its work
 * on the first call alone. One mutex guards the flags of both, so they may be called from
 * different threads.
 */
#include "discovery/HostNotes.h"

#include "discovery/DiscoveryHost.h"

#include "utils/Logger.h"

namespace discovery {

void HostNotes::noteAddress(bool addressed, const std::string& ip)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A move from one address to another keeps `addressed` true and is not logged. A first call
    // with an address only sets the flags.
    if (m_addressNoted && addressed == m_addressed) {
        return;
    }
    if (!addressed) {
        utils::formatted_log_t(
            utils::WARNING, "The host has no IPv4 address of its own: the local server is described on %1% "
                            "and announced once an address appears") %
            ip;
    } else if (m_addressNoted) {
        utils::formatted_log_t(utils::INFO, "The host has the IPv4 address %1%: the local server is "
                                            "described and announced on it") %
            ip;
    }
    m_addressNoted = true;
    m_addressed = addressed;
}

void HostNotes::noteName()
{
    {
        // The lock ends with this block, so a slow resolver does not hold up noteAddress.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nameNoted) {
            return;
        }
        m_nameNoted = true;
    }
    std::string name;
    if (!discoveryHost().hostName(name) || name.empty()) {
        utils::formatted_log_t(utils::WARNING, "The host name cannot be read: the local server is "
                                               "described without it");
    } else if (!discoveryHost().nameResolves(name)) {
        utils::formatted_log_t(utils::WARNING,
                               "The host name %1% does not resolve: the server names itself by it and is "
                               "reached at its network addresses") %
            name;
    }
}

} // namespace discovery
