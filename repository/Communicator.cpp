/*
 * Routes each request to a broker and turns the broker's answer into a status. init creates the
 * brokers and must run first; it lists the local server, while remote servers are listed when they
 * are added. Ordinary requests look up the server key in the list, whereas adding or removing a
 * remote server picks the broker by the record's type from the broker map. Both hold plain
 * pointers to brokers owned here, so cleanup empties them before freeing the brokers.
 */
#include "repository/Communicator.h"

#include "repository/CimBroker.h"
#include "repository/LocalBroker.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace repository {

Communicator::Communicator() = default;

Communicator::~Communicator()
{
    // Does nothing harmful after an explicit cleanup: both broker pointers are null by then and
    // the containers are empty.
    communicatorMemoryCleanUp();
}

int Communicator::init(uint8_t installationType)
{
    LOG_FUNCTION_ENTRY();
    BrokerRecord local;
    local.brokerType = BROKER_TYPE_LOCAL;
    local.defaultServerKey = 0;
    m_local = std::make_unique<LocalBroker>();
    // A failed start leaves the record's broker null, but the record is still stored and key 0
    // still listed. That lets missingBrokerStatus tell a server without a library from an unknown
    // one.
    if (m_local->startup() == STATUS_SUCCESS) {
        local.broker = m_local.get();
    }
    m_brokerMap.put("0", local);
    addToServerList(0, BROKER_TYPE_LOCAL, local.broker);
    if (installationType != 0) {
        return STATUS_SUCCESS;
    }
    BrokerRecord cim;
    cim.brokerType = BROKER_TYPE_CIM;
    cim.defaultServerKey = 255;
    m_cim = std::make_unique<CimBroker>();
    if (m_cim->startup() == STATUS_SUCCESS) {
        cim.broker = m_cim.get();
    }
    // Only the map learns of the CIM broker here; no server key leads to it until addRemoteServer
    // lists one.
    m_brokerMap.put("1", cim);
    return STATUS_SUCCESS;
}

void Communicator::addToServerList(int serverKey, int brokerType, Broker* broker)
{
    // The exclusive lock covers both the search and the insertion, so two threads adding the same
    // key cannot both insert it. A key already listed keeps its first entry.
    std::unique_lock<RepositoryMutex> guard(m_listMutex);
    for (const BrokerListEntry& entry : m_serverList) {
        if (entry.serverKey == serverKey) {
            return;
        }
    }
    m_serverList.push_front(BrokerListEntry{serverKey, brokerType, broker});
}

Broker* Communicator::getBrokerHandleFromList(int serverKey) const
{
    std::shared_lock<RepositoryMutex> guard(m_listMutex);
    for (const BrokerListEntry& entry : m_serverList) {
        if (entry.serverKey == serverKey) {
            // May be null for a listed key whose broker did not start. The pointer is used after
            // the lock is released, so it is good only until communicatorMemoryCleanUp frees the
            // broker.
            return entry.broker;
        }
    }
    return nullptr;
}

int Communicator::missingBrokerStatus(int serverKey) const
{
    std::shared_lock<RepositoryMutex> guard(m_listMutex);
    for (const BrokerListEntry& entry : m_serverList) {
        if (entry.serverKey == serverKey) {
            // The entry's broker is not examined, so the answer has meaning only after
            // getBrokerHandleFromList returned null for this key.
            return STATUS_NO_LIBRARY_LOADED;
        }
    }
    return STATUS_UNKNOWN_SERVER;
}

int Communicator::getCOMProcessLibCommand(drovex::LibCommandParam* param, int serverKey, const char* token)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    return broker == nullptr ? STATUS_FAILED
                             : lowStatus(broker->process(param, serverKey, token, BROKER_RUN_COMMAND));
}

int Communicator::checkForValidCtrlId(uint16_t index, int serverKey, const char* token)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    // The broker receives the address of this call's own copy of the index, valid only until
    // process returns.
    return broker == nullptr ? 1 : lowStatus(broker->process(&index, serverKey, token, BROKER_VALID_INDEX));
}

int Communicator::getDcmdPassthruSupport(uint16_t index, int serverKey, const char* token)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    return broker == nullptr ? 1 : lowStatus(broker->process(&index, serverKey, token, BROKER_DCMD_SUPPORT));
}

int Communicator::getPDEventSupport(uint16_t index, int serverKey)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    return broker == nullptr ? 1 : lowStatus(broker->process(&index, serverKey, "", BROKER_PD_EVENT_SUPPORT));
}

int Communicator::getControllerCount(int serverKey)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    return broker == nullptr ? 1
                             : lowStatus(broker->process(nullptr, serverKey, "", BROKER_CONTROLLER_COUNT));
}

int Communicator::getControllerIndex(uint32_t ctrlId, int serverKey, const char* token)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    return broker == nullptr ? 1
                             : lowStatus(broker->process(&ctrlId, serverKey, token, BROKER_CONTROLLER_INDEX));
}

int Communicator::getControllerList(ControllerIndexTable& table, int serverKey, const char* token)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    // The lookup has already released its shared lock, so missingBrokerStatus can take the list
    // mutex again.
    return broker == nullptr ? missingBrokerStatus(serverKey)
                             : lowStatus(broker->process(&table, serverKey, token, BROKER_CONTROLLER_LIST));
}

int Communicator::getControllerLibType(uint16_t index, char* text, int serverKey, const char* token)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    LibraryTypeTextRequest request{index, text};
    return broker == nullptr
               ? 1
               : lowStatus(broker->process(&request, serverKey, token, BROKER_LIBRARY_TYPE_TEXT));
}

int Communicator::registerForAEN(RepositoryEventEntry entry, int serverKey)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    if (broker == nullptr) {
        // With no broker there is nothing to subscribe to, and this counts as success rather than
        // an error.
        return STATUS_SUCCESS;
    }
    void* arg = nullptr;
    static_assert(sizeof(arg) == sizeof(entry), "function pointers travel as the broker argument");
    // The bytes are copied because standard C++ does not guarantee a cast between function and
    // object pointers; the receiving broker has to turn them back the same way.
    std::memcpy(&arg, &entry, sizeof(entry));
    return lowStatus(broker->process(arg, serverKey, "", BROKER_REGISTER_EVENTS));
}

int Communicator::executeUnloadLibraries(int serverKey)
{
    Broker* broker = getBrokerHandleFromList(serverKey);
    return broker == nullptr ? 1
                             : lowStatus(broker->process(nullptr, serverKey, "", BROKER_UNLOAD_LIBRARIES));
}

int Communicator::addRemoteServer(drovex::RemoteServerRecord& record, int serverKey, uint16_t& sessionNumber)
{
    // The map is keyed by the type number as text, so type 0 looks up "0". With a nonzero
    // installation type no CIM record exists, and a remote add that needs it ends in
    // STATUS_FAILED.
    const BrokerRecord* brokerRecord = m_brokerMap.find(std::to_string(record.brokerType));
    if (brokerRecord == nullptr || brokerRecord->broker == nullptr) {
        return STATUS_FAILED;
    }
    // Listing comes before the session is opened. For a further session on a listed server this
    // changes nothing.
    addToServerList(serverKey, brokerRecord->brokerType, brokerRecord->broker);
    const int result =
        lowStatus(brokerRecord->broker->process(&record, serverKey, record.sessionToken, BROKER_ADD_SESSION));
    // One return value carries two meanings: above the threshold it is an error status, up to and
    // including it a session number.
    if (result > STATUS_REMOTE_FAILURE_THRESHOLD) {
        return result;
    }
    sessionNumber = static_cast<uint16_t>(result);
    return STATUS_SUCCESS;
}

int Communicator::removeRemoteServer(drovex::RemoteServerRecord& record, int serverKey,
                                     uint16_t& sessionNumber)
{
    const BrokerRecord* brokerRecord = m_brokerMap.find(std::to_string(record.brokerType));
    if (brokerRecord == nullptr || brokerRecord->broker == nullptr) {
        return STATUS_FAILED;
    }
    const int result = lowStatus(
        brokerRecord->broker->process(&record, serverKey, record.sessionToken, BROKER_REMOVE_SESSION));
    if (result > STATUS_REMOTE_FAILURE_THRESHOLD) {
        return result;
    }
    sessionNumber = static_cast<uint16_t>(result);
    // The server key stays in the list, so later requests for it still reach its broker.
    return STATUS_SUCCESS;
}

void Communicator::communicatorMemoryCleanUp()
{
    LOG_FUNCTION_ENTRY();
    // The CIM broker ends every session once; the local broker stops every
    // edition's event delivery and unloads it.
    if (m_cim) {
        // Sessions are ended while the broker still exists; m_cim is null when the installation
        // type left it out or cleanup has already run.
        m_cim->process(nullptr, 0, "0", BROKER_CLEAN_UP);
    }
    if (m_local) {
        m_local->unloadAllLibrary();
    }
    {
        // Taken only now, so the list mutex is not held while the brokers shut down.
        std::unique_lock<RepositoryMutex> guard(m_listMutex);
        m_serverList.clear();
    }
    // The list and the map are emptied before the resets so that neither is left pointing at a
    // freed broker.
    m_brokerMap.clear();
    m_cim.reset();
    m_local.reset();
}

} // namespace repository
