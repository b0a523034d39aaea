#pragma once

// The SLP peer (slp_peer.py, Python standard library only) as a test
// fixture: an agent answering for the services given, or a one-shot user
// agent that finds a service type and reads each URL's attributes.

#include "e2e/support/ChildProcess.h"

#include "json/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace slptest {

struct PeerService {
    std::string url;
    std::string attributes;
};

class SlpPeer {
public:
    // Starts the agent on `address` and waits until it listens. With
    // `answerFrom`, its datagram replies leave from that other address.
    SlpPeer(const std::string& address, const std::vector<PeerService>& services,
            const std::string& answerFrom = "");
    ~SlpPeer();
    SlpPeer(const SlpPeer&) = delete;
    SlpPeer& operator=(const SlpPeer&) = delete;

    // Requests counted so far: "SrvRqst", "AttrRqst", "answered", "stream".
    int count(const std::string& what) const;

    // The user-agent role from `address`: {"urls": [...], "attributes": {url: list}}.
    static json::Object find(const std::string& address, const std::string& serviceType);

private:
    std::string m_folder;
    e2e::ChildProcess m_process;
};

} // namespace slptest
