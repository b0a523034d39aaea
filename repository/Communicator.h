#pragma once

// Picks, for a server key, the broker that runs a request: the local broker
// (server key 0) or the CIM broker (remote servers). Holds the broker map
// ("0" local, "1" CIM when the installation type is 0) and the server list.

#include "repository/Broker.h"
#include "repository/ControllerIndexTable.h"
#include "repository/RepositoryMutex.h"
#include "repository/StringKeyedMap.h"

#include "controllerlib/LibCommand.h"
#include "controllerlib/RemoteServerRecord.h"

#include <cstdint>
#include <list>
#include <memory>

namespace repository {

class LocalBroker;
class CimBroker;

struct BrokerRecord {
    uint16_t brokerType = 0;
    uint16_t defaultServerKey = 0;
    Broker* broker = nullptr; // null when the broker could not be started
};

class Communicator {
public:
    Communicator();
    ~Communicator();
    Communicator(const Communicator&) = delete;
    Communicator& operator=(const Communicator&) = delete;

    // communicatorInit: starts the local broker (loading the editions) and,
    // for installation type 0, the CIM broker. 0 even when a broker could
    // not be started (it then has no function).
    int init(uint8_t installationType);

    Broker* getBrokerHandleFromList(int serverKey) const;
    // Why a server key has no broker: 1026 when the server is listed but its
    // broker could not be started (the local server with no controller
    // library loaded), 1043 when it is not listed.
    int missingBrokerStatus(int serverKey) const;

    int getCOMProcessLibCommand(drovex::LibCommandParam* param, int serverKey, const char* token);
    int checkForValidCtrlId(uint16_t index, int serverKey, const char* token);
    int getDcmdPassthruSupport(uint16_t index, int serverKey, const char* token);
    int getPDEventSupport(uint16_t index, int serverKey);
    int getControllerCount(int serverKey);
    int getControllerIndex(uint32_t ctrlId, int serverKey, const char* token);
    int getControllerList(ControllerIndexTable& table, int serverKey, const char* token);
    int getControllerLibType(uint16_t index, char* text, int serverKey, const char* token);
    int registerForAEN(RepositoryEventEntry entry, int serverKey);
    int executeUnloadLibraries(int serverKey);
    int addRemoteServer(drovex::RemoteServerRecord& record, int serverKey, uint16_t& sessionNumber);
    int removeRemoteServer(drovex::RemoteServerRecord& record, int serverKey, uint16_t& sessionNumber);

    // Ends every remote session (unsubscribed and disconnected once) and
    // uninitialises and unloads the library editions, whose event delivery
    // stops before this returns; then frees the brokers. Call without the
    // repository lock held.
    void communicatorMemoryCleanUp();

    LocalBroker* localBroker() const { return m_local.get(); }
    CimBroker* cimBroker() const { return m_cim.get(); }

private:
    struct BrokerListEntry {
        int32_t serverKey;
        int32_t brokerType;
        Broker* broker;
    };

    void addToServerList(int serverKey, int brokerType, Broker* broker);

    std::unique_ptr<LocalBroker> m_local;
    std::unique_ptr<CimBroker> m_cim;
    StringKeyedMap<BrokerRecord> m_brokerMap;
    // Read by validations without the repository lock.
    mutable RepositoryMutex m_listMutex;
    std::list<BrokerListEntry> m_serverList; // newest first
};

} // namespace repository
