#pragma once

// The repository: one process-wide object that owns the repository lock,
// the communicator, the servers and their caches, and the registered event
// clients. Every controller command, cache access, event update and
// registration runs under the one lock, so at most one controller command
// runs at a time in the whole process. Reads answered from a clean cache
// entry hold the lock shared and run side by side (RepositoryLock.h); an
// uncached command holds it shared too, with the command lock that keeps
// controller commands one at a time.
//
// The object (and its lock) lives for the whole process: an edition's event
// thread may still call in while the repository is being cleaned up, and
// then finds it not initialised.

#include "repository/ClientCallbacks.h"
#include "repository/Communicator.h"
#include "repository/Immortal.h"
#include "repository/RepositoryLock.h"
#include "repository/ServerDirectory.h"

#include "controllerlib/EventRecords.h"
#include "controllerlib/LibCommand.h"
#include "controllerlib/RemoteServerRecord.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace repository {

class Repository {
public:
    static Repository& instance();

    // Installation type 0 (gateway) also starts the CIM broker.
    void setInstallationType(uint8_t installationType);
    // Starts the communicator (loading the editions) and creates the local
    // server's cache, which registers the event entry with every edition.
    // 0 (also when already initialised), or the communicator's status.
    int initialise();
    // Read without the lock.
    bool isInitialised() const { return m_initialised.load(std::memory_order_acquire); }
    // Frees every server's cache, then (without the lock) ends the remote
    // sessions and uninitialises and unloads the editions. 0.
    int memoryCleanUp(int serverKey);

    // Uncached commands (setQDDPassthruCmd, setQDCmd, getQDCmd).
    int runUncached(drovex::LibCommandParam* param, int serverKey, const char* token, const char* operation);
    // Cached read of a DCMD frame or a library command, keyed by (opcode, mailbox id).
    int getQDDPassthruCmd(drovex::LibCommandParam* param, uint32_t opcode, const uint8_t* key, int serverKey,
                          const char* token);
    // Cached read of a SCSI pass-through; the returned data goes to `out`.
    int getQDScsiPassthruCmd(drovex::LibCommandParam* param, uint32_t keyCode, const uint8_t* key,
                             uint8_t* out, int serverKey, const char* token);
    // Length of a clean entry, else 255.
    int getDataSizeFromCache(uint16_t index, uint32_t opcode, const uint8_t* key, int serverKey,
                             const char* token);
    int getCounterFromRepository(uint16_t index, uint32_t opcode, const uint8_t* key, uint32_t* counter,
                                 int serverKey, const char* token);
    int isDcmdPassThruSupported(uint16_t index, int serverKey, const char* token);
    int getControllerIndexList(uint16_t* indexes, uint8_t* count, int serverKey, const char* token);
    int getControllerType(uint16_t index, char* text, int serverKey, const char* token);
    int markVolatileDataDirty(uint16_t index, int serverKey, const char* token);
    // Marks every cached answer of an opcode of a controller stale (after a
    // write that changed it). 0, or the status of the controller check.
    int markOpcodeDirty(uint16_t index, uint32_t opcode, int serverKey, const char* token);
    // The same, and every one of those answers counts one update more, as
    // the controller's event of that change would count it.
    int markOpcodeChanged(uint16_t index, uint32_t opcode, int serverKey, const char* token);

    // Event clients.
    int registerForEventCallBack(ClientEventCallback callback, int serverKey);
    int unRegisterForEventCallBack(uint16_t registrationId);

    // Remote servers.
    int createRemoteServerCache(drovex::RemoteServerRecord& record, int serverKey, const char* token);
    int logoutIndirectServerUser(drovex::RemoteServerRecord& record, int serverKey, const char* token);

    ServerDirectory& servers() { return m_servers; }

    // Read without the lock. The cache version changes after every change
    // that can make a cached answer differ (an event, a stale mark, a server
    // added or removed, start and clean-up): what a read answered while the
    // version had one value is what the cache holds while it keeps it. The
    // server generation changes only when the servers or their controller
    // lists may have changed (start, clean-up, remote servers).
    uint64_t cacheVersion() const { return m_cacheVersion.load(std::memory_order_acquire); }
    uint64_t serverGeneration() const { return m_serverGeneration.load(std::memory_order_acquire); }

    // The repository's event entry, registered with every broker.
    static int AENCallBack(const drovex::EventNotice* notice, const char* serverId);

private:
    friend class Immortal<Repository>;
    Repository() = default;

    // The communicator, or null; call with the lock held (it is replaced
    // only while the lock is held alone).
    Communicator* communicator() const { return m_communicator.get(); }
    // Server node with slots and a controller index valid for the server;
    // call with the lock held.
    int validate(uint16_t index, int serverKey, const char* token);
    // The opcode map of a controller, or null; call with the lock held.
    ControllerCache* controllerCache(int serverKey, uint16_t index);
    // The start of every cache operation: the lock, validation and the
    // controller's opcode map. Answers the validation's status, `noCache`
    // when the controller has no map, else what `body(cache)` answers under
    // the lock held alone.
    template <class Body>
    int withControllerCache(uint16_t index, int serverKey, const char* token, const char* operation,
                            int noCache, Body&& body);
    // The same for an operation that only reads: `look(cache)` answers under
    // the lock held shared.
    template <class Look>
    int lookInControllerCache(uint16_t index, int serverKey, const char* token, const char* operation,
                              int noCache, Look&& look);
    // The same for a read that may be answered under the lock held shared:
    // `read(cache)` answers true when it answered from the cache without
    // changing it; otherwise the lock is taken alone and `body(cache)` runs.
    template <class Read, class Body>
    int readControllerCache(uint16_t index, int serverKey, const char* token, const char* operation,
                            int noCache, Read&& read, Body&& body);
    // Call with the lock held, after the change.
    void cacheChanged() { m_cacheVersion.fetch_add(1, std::memory_order_acq_rel); }
    void serversChanged()
    {
        m_serverGeneration.fetch_add(1, std::memory_order_acq_rel);
        cacheChanged();
    }
    int initRepository(const std::string& serverId);
    void fillControllerSlots(ServerNode& node, int serverKey, const char* token);
    int handleEvent(const drovex::EventNotice* notice, const char* serverId);
    int updateRepository(const uint8_t* detail, uint16_t index, int serverKey);

    RepositoryMutex m_lock;
    // Taken with m_lock held shared by a controller command that changes no
    // cache entry; one held alone excludes these too.
    std::mutex m_commandLock;
    std::atomic<bool> m_initialised{false};
    std::atomic<uint64_t> m_cacheVersion{0};
    std::atomic<uint64_t> m_serverGeneration{0};
    uint8_t m_installationType = 1;
    std::shared_ptr<Communicator> m_communicator; // changed and read under m_lock
    ServerDirectory m_servers;
    ClientCallbacks m_callbacks;
};

// True when a server identifier is registered in the repository.
bool isRegisteredServerId(const char* serverId);

// True when `serverId`, which the repository does not know, is this host's
// identifier as its interfaces read now (one appeared or changed since the
// start): from then on the repository knows this server, key 0, by it, and
// passes it with the local events.
bool followLocalServerId(const char* serverId);

} // namespace repository
