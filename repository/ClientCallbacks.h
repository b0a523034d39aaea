#pragma once

// The clients (the monitor) registered for controller events. The list is
// changed under the repository lock; an event takes a snapshot of it under
// the lock and calls the clients after the lock is released. Unregistering
// waits until a running call of that client has returned, so the client's
// library may be unloaded right after.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace repository {

// A client's event function: (copy of the 268-byte event notice with the
// controller index in its controller field, server identifier, refresh flag).
// Its result is ignored.
using ClientEventCallback = int (*)(void* eventNotice, const char* serverId, int refreshFlag);

class ClientCallbacks {
public:
    class Registration;
    using Snapshot = std::vector<std::shared_ptr<Registration>>;

    // Call with the repository lock held. The registration id, or 1038 for
    // a null callback. Ids only grow (modulo 16 bits), never repeat an id
    // still listed and never equal a status of the event entry.
    int registerCallback(ClientEventCallback callback, int serverKey);
    // Call with the repository lock held: removes the registration from the
    // list and answers it (null when the id is not listed, 1037 then).
    std::shared_ptr<Registration> unlist(uint16_t registrationId);
    // Call without the repository lock: returns once no other thread runs
    // the removed client, which is never called again.
    static void waitUntilIdle(const std::shared_ptr<Registration>& registration);

    // Call with the repository lock held.
    Snapshot snapshot() const { return m_list; }
    bool empty() const { return m_list.empty(); }
    // Calls every client of a snapshot in order; call without the lock.
    static void callAll(const Snapshot& clients, void* notice, const char* serverId, int refreshFlag);

private:
    bool isListed(uint16_t id) const;

    Snapshot m_list;
    uint16_t m_nextId = 0;
};

class ClientCallbacks::Registration {
public:
    // The client's id and the server key: the registration's pair, in the order of every broker call.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    Registration(uint16_t id, int serverKey, ClientEventCallback callback)
        : m_id(id), m_serverKey(serverKey), m_callback(callback)
    {
    }
    uint16_t id() const { return m_id; }
    int serverKey() const { return m_serverKey; }

private:
    friend class ClientCallbacks;

    uint16_t m_id;
    int m_serverKey;
    ClientEventCallback m_callback;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_removed = false;
    std::vector<std::thread::id> m_running;
};

} // namespace repository
