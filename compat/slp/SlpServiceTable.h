#pragma once

// The services registered with the service agent and the replies to other
// agents' requests for them. No sockets: the listener (SlpServiceAgent)
// hands each received request to answer().

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace slp {

class ServiceTable {
public:
    // False for a URL that does not parse. A URL already there is replaced.
    bool add(const std::string& url, std::uint16_t lifetime, const std::string& attributes);
    // False when the URL is not registered.
    bool remove(const std::string& url);
    void clear();
    bool empty() const;
    // The address the listener answers from, which a previous-responder list
    // may name; empty when the host chooses.
    void setOwnAddress(const std::string& address);

    // The reply to one request, empty when none is due: bytes that are no
    // request, a multicast request that nothing here matches or that lists
    // this agent as a previous responder. A language other than "en" or a
    // scope list without "DEFAULT" gets an error reply when unicast. A
    // datagram reply above wire::REPLY_PER_REQUEST_BYTE times the request's
    // `size`, or above wire::MAX_DATAGRAM (wire::MAX_MULTICAST_REPLY for a
    // multicast request), goes out empty with the overflow flag; over a
    // stream it is whole.
    std::string answer(const std::uint8_t* data, std::size_t size, bool viaStream) const;

private:
    struct Registration {
        std::string url;
        std::string type;
        std::string host;
        std::uint16_t lifetime = 0;
        std::string attributes;
    };

    bool isPreviousResponder(const std::string& previousResponders) const;

    mutable std::mutex m_mutex;
    std::vector<Registration> m_registrations;
    std::string m_ownAddress;
};

} // namespace slp
