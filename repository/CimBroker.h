#pragma once

// The broker of remote hosts reached through a CIM server: keeps, per remote
// server key, its open CIM sessions and the list of its controllers, and runs
// the broker operation codes over the CIM command library.
//
// Its session and controller lists have a mutex of their own: the query
// operation codes arrive without the repository lock (validations), the
// others with it. The mutex is never held while the CIM library is called.

#include "repository/Broker.h"
#include "repository/CimInterface.h"
#include "repository/ControllerIndexTable.h"
#include "repository/StringKeyedMap.h"

#include "controllerlib/EntryPoints.h"
#include "controllerlib/RemoteServerRecord.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace repository {

class CimBroker : public Broker {
public:
    CimBroker() = default;
    ~CimBroker() override;
    CimBroker(const CimBroker&) = delete;
    CimBroker& operator=(const CimBroker&) = delete;

    // startupCIMLibrary: loads <home>/lib/libOstrel.so and binds
    // processCIMCmd; 0 or 1026.
    int startup();

    int process(void* arg, int serverKey, const char* token, int opcode) override;

    // The alert function handed to the CIM library: forwards alerts of
    // registered servers to the repository's event entry.
    static int cimbAENCallBack(const drovex::EventNotice* notice, const char* serverId);

private:
    struct CimUserInfo {
        std::string token;
        drovex::RemoteServerRecord record{}; // the password is cleared once connected
        void* session = nullptr;
        bool subscribed = false;
    };
    using SessionList = std::vector<std::unique_ptr<CimUserInfo>>;

    struct CimServerControllerList {
        int32_t serverKey = 0;
        bool filling = true;
        ControllerIndexTable table;
    };

    int registerForEvents(RepositoryEventEntry entry, int serverKey);
    int stopAlerts(int serverKey);
    int runCommand(drovex::LibCommandParam* param, int serverKey, const std::string& token);
    int addSession(const drovex::RemoteServerRecord& record, int serverKey);
    int removeSession(const drovex::RemoteServerRecord& record, int serverKey);
    int cleanUp();
    int connect(CimUserInfo& user, const drovex::RemoteServerRecord& record);
    void fillControllerList(int serverKey, void* session);

    // Call with m_mutex held.
    SessionList* sessions(int serverKey);
    CimServerControllerList* controllers(int serverKey);
    const ControllerIndexEntry* controller(int serverKey, uint16_t index);

    void* m_library = nullptr;
    ProcessCimCmdFn m_processCIMCmd = nullptr;
    std::mutex m_mutex;
    StringKeyedMap<SessionList> m_sessions;               // "%d" of the server key
    std::list<CimServerControllerList> m_controllerLists; // newest first
};

} // namespace repository
