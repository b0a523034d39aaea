/*
 * Delivers events to registered clients while letting a client be removed during delivery.
 * Registering adds a shared record to the list; an event walks a snapshot of those records, and
 * each record tracks the threads inside its client. Removal takes two steps in this order: unlist
 * takes the record off the list, then waitUntilIdle marks it removed and blocks until other
 * threads have left it. The record's own mutex settles whether a call or the removal came first.
 */
#include "repository/ClientCallbacks.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include <algorithm>

namespace repository {

namespace {

// Answers of the event entry and of registration that an id must never equal.
bool isReservedId(uint16_t id)
{
    return id == STATUS_NOT_INITIALISED || id == STATUS_NULL_CALLBACK || id == STATUS_LOCK_FAILED ||
           id == STATUS_NULL_CLIENT_CALLBACK;
}

} // namespace

bool ClientCallbacks::isListed(uint16_t id) const
{
    return std::any_of(m_list.begin(), m_list.end(),
                       [id](const std::shared_ptr<Registration>& r) { return r->id() == id; });
}

int ClientCallbacks::registerCallback(ClientEventCallback callback, int serverKey)
{
    if (callback == nullptr) {
        return STATUS_NULL_CLIENT_CALLBACK;
    }
    uint16_t id = m_nextId;
    for (int tries = 0; tries <= 0xFFFF; ++tries) {
        // The 16-bit counter wraps from 65535 to 0, so it can meet ids that are still listed;
        // those and the reserved ones are stepped over.
        id = m_nextId++;
        if (!isReservedId(id) && !isListed(id)) {
            break;
        }
    }
    m_list.push_back(std::make_shared<Registration>(id, serverKey, callback));
    utils::formatted_log_t(utils::DEBUG,
                           " [%1%] Client AENRegistration successful[Serverid=%2%]: regID=%3% ") %
        "registerCallback" % serverKey % id;
    return id;
}

std::shared_ptr<ClientCallbacks::Registration> ClientCallbacks::unlist(uint16_t registrationId)
{
    auto it =
        std::find_if(m_list.begin(), m_list.end(), [registrationId](const std::shared_ptr<Registration>& r) {
            return r->id() == registrationId;
        });
    if (it == m_list.end()) {
        utils::formatted_log_t(utils::ERROR, " Requested Client not found in registration list ");
        return nullptr;
    }
    std::shared_ptr<Registration> removed = *it;
    m_list.erase(it);
    if (m_list.empty()) {
        // The repository itself is never destroyed: an emptied list keeps no
        // storage behind once its library is unloaded.
        Snapshot().swap(m_list);
    }
    return removed;
}

void ClientCallbacks::waitUntilIdle(const std::shared_ptr<Registration>& registration)
{
    if (!registration) {
        return;
    }
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(registration->m_mutex);
    // Set under the mutex that callAll holds for its check: a call not yet entered in m_running is
    // skipped, one already entered is waited for.
    registration->m_removed = true;
    // A client that unregisters itself from inside its own call does not wait for that call.
    registration->m_idle.wait(guard, [&] {
        return std::all_of(registration->m_running.begin(), registration->m_running.end(),
                           [&](std::thread::id t) { return t == self; });
    });
}

void ClientCallbacks::callAll(const Snapshot& clients, void* notice, const char* serverId, int refreshFlag)
{
    const std::thread::id self = std::this_thread::get_id();
    for (const std::shared_ptr<Registration>& client : clients) {
        {
            std::lock_guard<std::mutex> guard(client->m_mutex);
            if (client->m_removed) {
                continue;
            }
            client->m_running.push_back(self);
        }
        // The mutex is released here because a client that unregisters itself reaches
        // waitUntilIdle, which locks it on this same thread.
        client->m_callback(notice, serverId, refreshFlag);
        {
            std::lock_guard<std::mutex> guard(client->m_mutex);
            // Erases a single entry, so a nested call of this client on the same thread leaves the
            // outer call's entry in place.
            client->m_running.erase(std::find(client->m_running.begin(), client->m_running.end(), self));
        }
        client->m_idle.notify_all();
    }
}

} // namespace repository
