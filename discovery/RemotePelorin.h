#pragma once

// SLP registration and discovery. A registration hands the local server's
// description to the SLP service agent as "(ip=" + address + "),(server=" +
// description + ")" (Announcement) and, on a gateway installation, starts
// "remoteserverthread", which every slp_find_service_interval seconds looks
// up the servers of this system and the VMware hosts' CIM servers and hands
// what it found to the discovery map. Every registration and deregistration
// also drives the multicast heartbeat.
//
// A pass keeps a server under the address that answered for it (the SLP
// layer takes a reply only from the host its URL names), never under an
// address its description gives, and nothing heard from this host's own
// addresses: the local server is the registration made here.
//
// Locks, always in this order: the registration lock, the find lock (the
// scan map), the discovery map's own.

#include "compat/slp/slp.h"
#include "discovery/HeartBeat.h"
#include "discovery/Pelorin.h"
#include "discovery/ServerDescriptions.h"
#include "discovery/SlpHandle.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace discovery {

class RemotePelorin : public Pelorin {
public:
    explicit RemotePelorin(heartbeat::HeartBeat& heartBeat);
    // Stops the thread and deregisters the last URL.
    ~RemotePelorin() override;
    RemotePelorin(const RemotePelorin&) = delete;
    RemotePelorin& operator=(const RemotePelorin&) = delete;

    std::uint16_t registerSLPService(const std::string& description, bool isUpdate,
                                     const std::string& url) override;
    std::uint16_t deRegisterSLPService(const std::string& url) override;
    std::vector<DiscoveredServer> discoveredServers() override;
    bool isDiscoveryRunning() override { return m_discoveryRunning; }
    bool removeSpecificServer(const std::string& ip) override;
    void stop() override;

    // One pass of "remoteserverthread": empty the scan map but for the local
    // registration, look up both service types, hand the result to the
    // discovery map (an empty map unless this is a gateway installation).
    void runDiscoveryPass();
    // The lookups of one pass; the SLP result of the last one.
    int discoverSLPServers();
    ServerMap scanMap() const;
    bool discoveryThreadRunning() const { return m_discoveryThread.joinable(); }

    // The document standing for a CIM host found at `ip`.
    static json::Object formDummyServerJson(const std::string& ip);

private:
    static void slpRegistrationReport(SLPHandle handle, SLPError error, void* cookie);
    static SLPBoolean slpUrlCallback(SLPHandle handle, const char* url, unsigned short lifetime,
                                     SLPError error, void* cookie);
    static SLPBoolean slpAttributeCallback(SLPHandle handle, const char* attributes, SLPError error,
                                           void* cookie);
    void addDiscoveredHost(const std::string& description, const std::string& ip, bool cimHost);
    void setOwnRegistration(const std::string& ip, const std::string& description);
    void setDiscoveredHost(const std::string& host, const std::string& serviceType);
    void startRemoteServerThread();

    heartbeat::HeartBeat& m_heartBeat;
    std::recursive_mutex m_registrationLock;
    mutable std::recursive_mutex m_findLock;
    // The registration's handle, open from a registration to the next
    // deregistration (or the end).
    SlpHandle m_handle;
    std::string m_lastUrl;
    std::string m_hostIp;
    int m_hostPort = 0;
    // The URL whose attributes are being read (discovery thread only).
    std::string m_currentSlpHost;
    std::string m_currentServiceType;
    ServerMap m_scanMap;
    // The local server's registration (find lock): its address and its
    // description; m_registered only while it is registered and readable.
    bool m_registered = false;
    std::string m_ownAddress;
    json::Object m_ownDescription;
    std::atomic<bool> m_discoveryRunning{true};

    std::thread m_discoveryThread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopCondition;
    bool m_stopping = false;
};

} // namespace discovery
