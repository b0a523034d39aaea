/*
 * Holds the process-wide state behind the repository's calls: the known servers with their
 * controller caches, the communicator that leads to the brokers, and the registered clients. One
 * lock guards it; calls that change the state hold it alone, while uncached commands and table
 * look-ups share it. initialise builds the state and memoryCleanUp takes it down again. Events
 * enter through the static AENCallBack, have their controller id turned into an index, update the
 * cache under the lock and reach the clients after it is released. Unloading and waiting for a
 * client's callback also happen without the lock, because the threads involved may need it.
 */
#include "repository/Repository.h"

#include "repository/EventHandlers.h"
#include "repository/LocalBroker.h"
#include "repository/RepositoryLock.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"
#include "utils/ServerIdentity.h"
#include "utils/System.h"

#include "controllerlib/RecordAccess.h"

#include <cstring>
#include <mutex>

namespace repository {

Repository& Repository::instance()
{
    // Never destroyed: late events from an edition's thread must find the
    // lock alive and the repository not initialised.
    static Immortal<Repository> repository;
    return repository.get();
}

bool isRegisteredServerId(const char* serverId)
{
    return Repository::instance().servers().getServerKeyFromId(serverId) != STATUS_UNKNOWN_SERVER;
}

// Adopts a changed network address as this host's identifier once a request names it. Answers true
// when the current address stands for server key 0 afterwards, false when the given identifier is
// empty or does not name this server.
bool followLocalServerId(const char* serverId)
{
    if (serverId == nullptr || *serverId == '\0') {
        return false;
    }
    const std::string current = utils::System::get_instance()->getMACAddress();
    if (current == utils::LOCAL_SERVER_ID || !utils::namesThisServer(serverId, current)) {
        return false;
    }
    // Requests that name the new identifier at once take it in once.
    static std::mutex following;
    std::lock_guard<std::mutex> lock(following);
    // A thread that waited for the mutex finds the address already entered and leaves, so the
    // change is made and logged once.
    if (Repository::instance().servers().getServerKeyFromId(current) == 0) {
        return true;
    }
    const std::string former = LocalBroker::localServerId();
    LocalBroker::setLocalServerId(current);
    // Both places need the new value: local events carry the identifier set above, and handleEvent
    // turns that text into a server key through this list. With only one of them changed, local
    // events would find no server.
    Repository::instance().servers().addServerKey(0, current);
    utils::formatted_log_t(utils::INFO, "This server's identifier is now %1% (it was \"%2%\"): its network "
                                        "interfaces changed") %
        current % former;
    return true;
}

void Repository::setInstallationType(uint8_t installationType)
{
    LOG_FUNCTION_ENTRY();
    RepositoryLock guard(m_lock, __func__);
    // Only stored here. initialise hands it to the new communicator, so it must be set before that
    // call to count.
    m_installationType = installationType;
}

int Repository::initialise()
{
    LOG_FUNCTION_ENTRY();
    RepositoryLock guard(m_lock, __func__);
    // A repeated call succeeds without doing anything; the lock makes a concurrent second caller
    // wait and then end here.
    if (m_initialised) {
        return STATUS_SUCCESS;
    }
    // Held in a local until init has succeeded, so a failed start leaves m_communicator as it was
    // and a later call can try again.
    auto created = std::make_shared<Communicator>();
    const int status = created->init(m_installationType);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Must be in place before initRepository, which reaches the brokers through communicator().
    m_communicator = created;
    const int result = initRepository(LocalBroker::localServerId());
    if (result != STATUS_SUCCESS) {
        return result;
    }
    utils::formatted_log_t(utils::DEBUG, "repository initialization successful");
    // Set last, still under the lock. An event delivered by another thread during the start waits
    // in handleEvent and then finds the repository complete.
    m_initialised = true;
    serversChanged();
    return STATUS_SUCCESS;
}

// Gives the node an empty-handed start or one cache per listed controller. When the list cannot be
// fetched the node simply gets no caches; the caller is not told.
void Repository::fillControllerSlots(ServerNode& node, int serverKey, const char* token)
{
    ControllerIndexTable table;
    table.reset();
    if (communicator()->getControllerList(table, serverKey, token) != STATUS_SUCCESS) {
        table.count = 0;
    }
    for (uint8_t i = 0; i < table.count && i < drovex::kMaxControllers; ++i) {
        const uint16_t index = table.entries[i].index;
        // The index was supplied by a broker, so it is checked before it selects a slot. Slots
        // follow the index and not the position in the list: entries with indexes 0 and 3 fill
        // slots 0 and 3.
        if (index < drovex::kMaxControllers) {
            node.slots[index] = std::make_unique<ControllerCache>(ControllerCache::preloaded());
        }
    }
}

int Repository::initRepository(const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    // A known identifier keeps its key; only a new one takes the next key.
    int serverKey = m_servers.getServerKeyFromId(serverId);
    if (serverKey == STATUS_UNKNOWN_SERVER) {
        serverKey = m_servers.getNextServerKey();
        m_servers.addServerKey(serverKey, serverId);
    }
    utils::formatted_log_t(utils::DEBUG, " Creating repository cache... ");
    auto node = std::make_unique<ServerNode>();
    node->serverKey = serverKey;
    node->remote = false;
    fillControllerSlots(*node, serverKey, "");
    communicator()->registerForAEN(&Repository::AENCallBack, serverKey);
    // The node is filled before it is listed. If the list already holds a node, the new one is
    // discarded when this function returns.
    if (m_servers.empty()) {
        m_servers.appendNode(std::move(node));
    }
    utils::formatted_log_t(utils::DEBUG, " Repository cache creation completed... ");
    return STATUS_SUCCESS;
}

int Repository::memoryCleanUp(int serverKey)
{
    LOG_FUNCTION_ENTRY();
    std::shared_ptr<Communicator> ending;
    {
        RepositoryLock guard(m_lock, __func__);
        // Without a start there is nothing to take down, so a second clean-up succeeds at once.
        if (!m_initialised) {
            return STATUS_SUCCESS;
        }
        m_servers.clear();
        utils::formatted_log_t(utils::DEBUG, " Repository memory cleanUp done successfully... ");
        // Moving the pointer out leaves m_communicator null, which turns away calls that test it,
        // while the local keeps the object alive for the work after the lock is released.
        ending = std::move(m_communicator);
        ending->executeUnloadLibraries(serverKey);
        // Cleared in the same locked section as the pointer. This keeps the rule that an
        // initialised repository has a communicator, on which the functions that test only
        // m_initialised depend.
        m_initialised = false;
        serversChanged();
    }
    // Without the lock: an edition's event thread may be waiting for it, and
    // uninitialising the edition waits for that thread.
    ending->communicatorMemoryCleanUp();
    return STATUS_SUCCESS;
}

// The checks go from the server to the controller, so the status names the first thing that is
// missing: the node, the communicator, the broker, then the index.
int Repository::validate(uint16_t index, int serverKey, const char* token)
{
    // The lock is held: the server list cannot change under the look-up.
    if (m_servers.findNode(serverKey) == nullptr) {
        return STATUS_NO_SERVER_NODE;
    }
    Communicator* comm = communicator();
    if (comm == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    Broker* broker = comm->getBrokerHandleFromList(serverKey);
    if (broker == nullptr) {
        return comm->missingBrokerStatus(serverKey);
    }
    // The range test comes first and spares the broker a query. A listed index answers 1; every
    // other answer, error statuses included, counts as invalid.
    if (index >= drovex::kMaxControllers ||
        lowStatus(broker->process(&index, serverKey, token, BROKER_VALID_INDEX)) != 1) {
        return STATUS_INVALID_CONTROLLER;
    }
    return STATUS_SUCCESS;
}

// Token and operation: the session's token and a constant name of the command.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int Repository::runUncached(drovex::LibCommandParam* param, int serverKey, const char* token,
                            const char* operation)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, operation);
    // This is what the caller gets when the repository turns out not to be initialised.
    int status = STATUS_NOT_INITIALISED;
    {
        // The cache is not touched: cache hits go on beside the command, while
        // other controller commands wait for it.
        RepositoryReadLock guard(m_lock, __func__);
        // The shared lock admits several threads at once, so this mutex is what lets commands run
        // one at a time. It is taken after the shared lock; a clean-up, which needs the lock
        // alone, waits until the command has ended.
        std::lock_guard<std::mutex> command(m_commandLock);
        if (m_initialised) {
            status = communicator()->getCOMProcessLibCommand(param, serverKey, token);
        }
    }
    utils::formatted_log_t(utils::DEBUG, " [%1%] retVal=%2% ") % operation % status;
    return status;
}

int Repository::isDcmdPassThruSupported(uint16_t index, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    RepositoryReadLock guard(m_lock, __func__);
    Communicator* comm = communicator();
    // The answer is a yes/no: without a communicator it is 0, meaning unsupported, and not an
    // error status.
    return comm != nullptr ? comm->getDcmdPassthruSupport(index, serverKey, token) : 0;
}

// The broker's table is copied, nothing is changed: the lock is held shared,
// as for a cache hit. The table changes only while the lock is held alone (at
// the start and in the clean-up); a gateway server's table has its broker's own
// lock.
int Repository::getControllerIndexList(uint16_t* indexes, uint8_t* count, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    RepositoryReadLock guard(m_lock, __func__);
    if (!m_initialised) {
        return STATUS_NOT_INITIALISED;
    }
    ControllerIndexTable table;
    table.reset();
    const int status = communicator()->getControllerList(table, serverKey, token);
    if (status == STATUS_SUCCESS) {
        *count = table.count;
        // The caller's array must have room for every listed controller. On failure neither the
        // array nor the count is written.
        for (uint8_t i = 0; i < table.count; ++i) {
            indexes[i] = table.entries[i].index;
        }
    }
    return status;
}

int Repository::getControllerType(uint16_t index, char* text, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    RepositoryReadLock guard(m_lock, __func__);
    Communicator* comm = communicator();
    if (comm == nullptr) {
        return STATUS_NOT_INITIALISED;
    }
    // Checked beforehand because a local broker answers a type text request for an unlisted index
    // with success and leaves the text unwritten.
    if (comm->checkForValidCtrlId(index, serverKey, token) != 1) {
        return STATUS_INVALID_CONTROLLER;
    }
    return comm->getControllerLibType(index, text, serverKey, token);
}

int Repository::registerForEventCallBack(ClientEventCallback callback, int serverKey)
{
    LOG_FUNCTION_ENTRY();
    if (callback == nullptr) {
        return STATUS_NULL_CALLBACK;
    }
    // m_initialised is not tested, so a client may register before the repository is started.
    RepositoryLock guard(m_lock, __func__);
    return m_callbacks.registerCallback(callback, serverKey);
}

int Repository::unRegisterForEventCallBack(uint16_t registrationId)
{
    LOG_FUNCTION_ENTRY();
    std::shared_ptr<ClientCallbacks::Registration> removed;
    {
        RepositoryLock guard(m_lock, __func__);
        // Once unlisted, the client is in no later snapshot, but an event thread may already hold
        // one that contains it. The shared pointer keeps the registration alive for the wait
        // below.
        removed = m_callbacks.unlist(registrationId);
    }
    if (!removed) {
        return STATUS_CLIENT_NOT_REGISTERED;
    }
    // Waits with the lock released: a callback still running may itself call into the repository
    // and need that lock.
    ClientCallbacks::waitUntilIdle(removed);
    return STATUS_SUCCESS;
}

int Repository::createRemoteServerCache(drovex::RemoteServerRecord& record, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    RepositoryLock guard(m_lock, __func__);
    if (!m_initialised) {
        return STATUS_NOT_INITIALISED;
    }
    uint16_t sessionNumber = 0;
    // Comes first because it yields the session number, and because the controller list is then
    // fetched by this server's key. A refusal returns before any node exists.
    const int status = communicator()->addRemoteServer(record, serverKey, sessionNumber);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    auto node = std::make_unique<ServerNode>();
    node->serverKey = serverKey;
    node->remote = true;
    node->sessionNumber = sessionNumber;
    fillControllerSlots(*node, serverKey, token);
    // Published only once complete: validations read the list without the lock.
    m_servers.appendNode(std::move(node));
    // The lock is still held, so an event that arrives at once waits in handleEvent until this
    // function has finished.
    communicator()->registerForAEN(&Repository::AENCallBack, serverKey);
    serversChanged();
    return STATUS_SUCCESS;
}

int Repository::logoutIndirectServerUser(drovex::RemoteServerRecord& record, int serverKey,
                                         const char* /*token*/)
{
    LOG_FUNCTION_ENTRY();
    RepositoryLock guard(m_lock, __func__);
    if (!m_initialised) {
        return STATUS_NOT_INITIALISED;
    }
    uint16_t sessionNumber = 0;
    // The session number it returns selects, together with the key, the node to delete. If the
    // removal is refused, the node and its caches stay.
    const int status = communicator()->removeRemoteServer(record, serverKey, sessionNumber);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    m_servers.deleteVMNode(serverKey, sessionNumber);
    serversChanged();
    return STATUS_SUCCESS;
}

int Repository::AENCallBack(const drovex::EventNotice* notice, const char* serverId)
{
    // Called on the editions' and the CIM listener's threads: nothing may escape.
    try {
        return instance().handleEvent(notice, serverId);
    } catch (const std::bad_alloc&) {
        utils::formatted_log_t(utils::ERROR, " [%1%] out of memory ") % "AENCallBack";
        return STATUS_OUT_OF_MEMORY;
    }
}

int Repository::handleEvent(const drovex::EventNotice* notice, const char* serverId)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "AENCallBack");
    if (notice == nullptr || serverId == nullptr) {
        return STATUS_SUCCESS;
    }
    // The notice belongs to the calling thread's library and its controller id is replaced below,
    // so the work is done on a private copy.
    auto copy = std::make_unique<drovex::EventNotice>();
    std::memcpy(copy.get(), notice, sizeof(drovex::EventNotice));
    int result = STATUS_UNKNOWN_SERVER;
    ClientCallbacks::Snapshot clients;
    {
        RepositoryLock guard(m_lock, __func__);
        if (!m_initialised) {
            return STATUS_NOT_INITIALISED;
        }
        // With no key for the identifier, or no broker for the key, the cache is left alone and
        // the result stays STATUS_UNKNOWN_SERVER.
        const int serverKey = m_servers.getServerKeyFromId(serverId);
        // Without a broker the index query answers a fixed 1, which names no controller.
        if (serverKey != STATUS_UNKNOWN_SERVER && communicator()->getBrokerHandleFromList(serverKey)) {
            const int index = communicator()->getControllerIndex(copy->ctrlId, serverKey, "");
            if (index >= 0 && index < static_cast<int>(drovex::kMaxControllers)) {
                // From here on the copy carries the index and not the edition's id: an event of
                // the controller at index 2 reaches the clients with a ctrlId of 2.
                copy->ctrlId = static_cast<uint32_t>(index);
                result = updateRepository(reinterpret_cast<const uint8_t*>(&copy->detail),
                                          static_cast<uint16_t>(index), serverKey);
                cacheChanged();
            } else {
                result = index;
            }
        }
        utils::formatted_log_t(utils::DEBUG, " Cache updation %1%: retVal=%2% ") %
            (result == 0 ? "Complete" : "Failed") % result;
        // Taken under the lock but called after it is released, so that a client's callback may
        // call into the repository without waiting for this thread.
        clients = m_callbacks.snapshot();
    }
    if (!clients.empty()) {
        // Clients are called whether or not the cache update succeeded; the result only goes back
        // to the deliverer.
        ClientCallbacks::callAll(clients, copy.get(), serverId, refreshFlag(copy->detail.code));
        utils::formatted_log_t(utils::DEBUG, " Event notifed to registered client ");
    }
    return result;
}

} // namespace repository
