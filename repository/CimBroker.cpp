/*
 * Serves the broker operation codes for remote hosts by calling the one entry function of a CIM
 * client library loaded at run time. startup has to succeed before sessions are added or commands
 * run. addSession connects and, for a server's first session, asks the host for its controllers;
 * the queries and runCommand then work from that stored table. One mutex guards the sessions and
 * the tables, and it is released before each call into the library, so a slow host does not hold
 * up queries about others.
 */
#include "repository/CimBroker.h"

#include "repository/Repository.h"
#include "repository/RepositoryStatus.h"
#include "utils/InstallHome.h"
#include "utils/Logger.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>

namespace repository {

namespace {

// Lives for the whole process: the CIM listener thread may deliver an alert
// while the broker is being torn down.
std::atomic<RepositoryEventEntry> g_cimEventEntry{nullptr};

// Copies at most `size` - 1 bytes and zeroes the rest, so the target is terminated even when the
// source fills its whole field. With a `size` of 4, "abcdef" becomes "abc" and a zero byte. `size`
// must be at least 1.
void copyText(char* to, std::size_t size, const char* from, std::size_t fromSize)
{
    std::size_t n = ::strnlen(from, fromSize);
    if (n >= size) {
        n = size - 1;
    }
    std::memcpy(to, from, n);
    std::memset(to + n, 0, size - n);
}

void wipe(void* data, std::size_t size)
{
    // Writes through a volatile pointer may not be optimized away, whereas a plain memset of
    // memory that is not read again may be.
    volatile auto* bytes = static_cast<volatile uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = 0;
    }
}

// The record's address fills both the host and the IP address field. The result carries the
// password, so whoever calls this has to wipe it after use, as connect does.
CimConnectParams connectParams(const drovex::RemoteServerRecord& record)
{
    CimConnectParams params;
    std::memset(&params, 0, sizeof(params));
    copyText(params.host, sizeof(params.host), record.ipAddress, sizeof(record.ipAddress));
    copyText(params.ipAddress, sizeof(params.ipAddress), record.ipAddress, sizeof(record.ipAddress));
    params.port = kCimPort;
    copyText(params.cimNamespace, sizeof(params.cimNamespace), record.cimNamespace,
             sizeof(record.cimNamespace));
    copyText(params.cimInteropNamespace, sizeof(params.cimInteropNamespace), record.cimInteropNamespace,
             sizeof(record.cimInteropNamespace));
    copyText(params.userName, sizeof(params.userName), record.userName, sizeof(record.userName));
    copyText(params.password, sizeof(params.password), record.password, sizeof(record.password));
    return params;
}

std::string tokenOf(const char* token)
{
    // Reads at most 128 bytes, so a token field without a terminator is not overrun; null gives an
    // empty token. Stored and requested tokens both pass through here, so a longer one is cut
    // alike on both sides and still matches.
    return token != nullptr ? std::string(token, ::strnlen(token, 128)) : std::string();
}

uint16_t indexArg(void* arg)
{
    uint16_t index = 0;
    // Copied bytewise because an untyped pointer promises no alignment; `arg` must point to two
    // readable bytes.
    std::memcpy(&index, arg, sizeof(index));
    return index;
}

} // namespace

CimBroker::~CimBroker()
{
    // Has to come before the library is unloaded, since disconnecting the sessions calls into it.
    cleanUp();
    if (m_library != nullptr) {
        ::dlclose(m_library);
    }
}

int CimBroker::startup()
{
    LOG_FUNCTION_ENTRY();
    std::string home;
    if (utils::InstallHome::getHomePath(home) == 0) {
        const std::string path = home + "/lib/" + kCimLibraryFile;
        // RTLD_NOW resolves the library's undefined symbols while loading, so a missing function
        // shows up here and not in the middle of a later command.
        m_library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_library != nullptr) {
            void* symbol = ::dlsym(m_library, "processCIMCmd");
            if (symbol != nullptr) {
                // dlsym returns a data pointer, so its bytes are copied into the function pointer
                // instead of being cast.
                std::memcpy(&m_processCIMCmd, &symbol, sizeof(symbol));
            } else {
                ::dlclose(m_library);
                m_library = nullptr;
            }
        }
    } else {
        utils::formatted_log_t(utils::ERROR, " [%1%] Install home unknown: CIM library not loaded. ") %
            "startupCIMLibrary";
    }
    // One test covers the three ways to fail: no install home, no library that loads, or no entry
    // function in it.
    if (m_processCIMCmd == nullptr) {
        utils::formatted_log_t(utils::ERROR, " [%1%] Failed to load library for CIM Client. ") %
            "startupCIMLibrary";
        return STATUS_NO_LIBRARY_LOADED;
    }
    utils::formatted_log_t(utils::DEBUG, " [%1%] Library loaded for CIM Client. ") % "startupCIMLibrary";
    return STATUS_SUCCESS;
}

int CimBroker::cimbAENCallBack(const drovex::EventNotice* notice, const char* serverId)
{
    // Read once into a local, so a registration made at the same time cannot change the entry
    // between the null test and the call. Notices of a server that is not registered are dropped,
    // and the answer is 0 either way.
    RepositoryEventEntry entry = g_cimEventEntry.load();
    try {
        if (entry != nullptr && notice != nullptr && serverId != nullptr && isRegisteredServerId(serverId)) {
            entry(notice, serverId);
        }
    } catch (...) {
        // Nothing may escape into the CIM listener's thread.
    }
    return 0;
}

CimBroker::SessionList* CimBroker::sessions(int serverKey)
{
    SessionList* list = m_sessions.find(std::to_string(serverKey));
    // An empty list counts as none, so callers may use front() once the result is not null. They
    // must hold m_mutex, and the pointer is good only while they do.
    return list != nullptr && !list->empty() ? list : nullptr;
}

// The caller must hold m_mutex here too. A table can exist for a server without sessions:
// addSession creates it before connecting, and removeSession leaves it in place.
CimBroker::CimServerControllerList* CimBroker::controllers(int serverKey)
{
    for (CimServerControllerList& list : m_controllerLists) {
        if (list.serverKey == serverKey) {
            return &list;
        }
    }
    return nullptr;
}

// The server key and the controller index: the broker's pair, in the order of every broker call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
const ControllerIndexEntry* CimBroker::controller(int serverKey, uint16_t index)
{
    CimServerControllerList* list = controllers(serverKey);
    return list != nullptr ? list->table.find(index) : nullptr;
}

int CimBroker::process(void* arg, int serverKey, const char* token, int opcode)
{
    // These codes are handled before the guard below because their methods lock m_mutex
    // themselves; it is not recursive, so locking it first would deadlock.
    switch (opcode) {
    case BROKER_REGISTER_EVENTS: {
        RepositoryEventEntry entry = nullptr;
        // `arg` is itself the function pointer, not the address of one, so its own bytes are
        // copied.
        std::memcpy(&entry, &arg, sizeof(entry));
        return registerForEvents(entry, serverKey);
    }
    case BROKER_STOP_ALERTS:
        return stopAlerts(serverKey);
    case BROKER_RUN_COMMAND:
        return runCommand(static_cast<drovex::LibCommandParam*>(arg), serverKey, tokenOf(token));
    case BROKER_ADD_SESSION:
        return addSession(*static_cast<const drovex::RemoteServerRecord*>(arg), serverKey);
    case BROKER_REMOVE_SESSION:
        return removeSession(*static_cast<const drovex::RemoteServerRecord*>(arg), serverKey);
    case BROKER_CLEAN_UP:
        return cleanUp();
    default:
        break;
    }

    // The remaining codes are answered from memory, without asking the host, under a single lock.
    std::lock_guard<std::mutex> guard(m_mutex);
    CimServerControllerList* list = controllers(serverKey);
    switch (opcode) {
    case BROKER_CONTROLLER_LIST:
        if (list == nullptr) {
            return STATUS_UNKNOWN_SERVER;
        }
        *static_cast<ControllerIndexTable*>(arg) = list->table;
        return STATUS_SUCCESS;
    case BROKER_CONTROLLER_COUNT:
        return list == nullptr ? static_cast<int>(STATUS_UNKNOWN_SERVER) : list->table.count;
    case BROKER_CONTROLLER_INDEX: {
        uint32_t ctrlId = 0;
        std::memcpy(&ctrlId, arg, sizeof(ctrlId));
        if (list != nullptr) {
            for (uint8_t i = 0; i < list->table.count; ++i) {
                // Translates the library's id into the broker's index, the reverse of what
                // runCommand does.
                if (list->table.entries[i].ctrlId == ctrlId) {
                    return list->table.entries[i].index;
                }
            }
        }
        return STATUS_INVALID_CONTROLLER;
    }
    case BROKER_LIBRARY_TYPE_TEXT: {
        auto* request = static_cast<LibraryTypeTextRequest*>(arg);
        const ControllerIndexEntry* entry =
            list != nullptr ? list->table.find(request->controllerIndex) : nullptr;
        const char* text = entry != nullptr && entry->libraryType != drovex::kLibSoftRaid
                               ? libraryTypeText(entry->libraryType)
                               : nullptr;
        // Software-RAID controllers, unknown types and unknown controllers leave the buffer
        // untouched while the status is still success, so the caller should clear the buffer
        // beforehand.
        if (text != nullptr && request->text != nullptr) {
            std::strcpy(request->text, text);
        }
        return STATUS_SUCCESS;
    }
    case BROKER_DCMD_SUPPORT: {
        const ControllerIndexEntry* entry = controller(serverKey, indexArg(arg));
        return entry != nullptr && entry->libraryType == drovex::kLibMain;
    }
    case BROKER_PD_EVENT_SUPPORT: {
        const ControllerIndexEntry* entry = controller(serverKey, indexArg(arg));
        // A controller that is not in the table answers 0, just like the three editions excluded
        // here.
        return entry != nullptr && entry->libraryType != drovex::kLibGX2 &&
               entry->libraryType != drovex::kLibGX3 && entry->libraryType != drovex::kLibZQ;
    }
    case BROKER_VALID_INDEX:
        // The session test comes first because a table alone does not prove a connection.
        if (sessions(serverKey) == nullptr) {
            utils::formatted_log_t(utils::DEBUG, " [%1%] %2% ") % "getCIMBrokerProcessLibCommand" %
                "Count of user is is zero ";
            return 0;
        }
        utils::formatted_log_t(utils::DEBUG, " [%1%] %2% ") % "getCIMBrokerProcessLibCommand" %
            "Count of user is is not zero !! ";
        return controller(serverKey, indexArg(arg)) != nullptr;
    default:
        return STATUS_SUCCESS;
    }
}

int CimBroker::registerForEvents(RepositoryEventEntry entry, int serverKey)
{
    // Stored even when nothing is subscribed below. There is one entry for the whole process, so a
    // later registration replaces it for every server.
    g_cimEventEntry.store(entry);
    void* session = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        SessionList* list = sessions(serverKey);
        // Subscribes only while the server has exactly one session; with none or several, the call
        // succeeds without doing anything more.
        if (list == nullptr || list->size() != 1) {
            return STATUS_SUCCESS;
        }
        session = list->front()->session;
        // cleanUp reads this flag to decide whether it has to unsubscribe the session before
        // disconnecting it.
        list->front()->subscribed = true;
    }
    CimAlertFunction alert = &CimBroker::cimbAENCallBack;
    void* arg = nullptr;
    std::memcpy(&arg, &alert, sizeof(alert));
    m_processCIMCmd(arg, &session, CIM_SUBSCRIBE);
    return STATUS_SUCCESS;
}

int CimBroker::stopAlerts(int serverKey)
{
    void* session = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        SessionList* list = sessions(serverKey);
        if (list == nullptr) {
            return STATUS_SUCCESS;
        }
        // Uses the first session, the same one that registerForEvents marks as subscribed.
        session = list->front()->session;
        list->front()->subscribed = false;
    }
    m_processCIMCmd(nullptr, &session, CIM_UNSUBSCRIBE);
    return STATUS_SUCCESS;
}

int CimBroker::runCommand(drovex::LibCommandParam* param, int serverKey, const std::string& token)
{
    void* session = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        SessionList* list = sessions(serverKey);
        if (list == nullptr) {
            return STATUS_UNKNOWN_SERVER;
        }
        CimUserInfo* user = nullptr;
        for (const std::unique_ptr<CimUserInfo>& candidate : *list) {
            // The token text "unknown" selects the server's first session; any other token needs
            // an exact match.
            if (token == "unknown" || candidate->token == token) {
                user = candidate.get();
                break;
            }
        }
        if (user == nullptr) {
            return STATUS_UNKNOWN_SERVER;
        }
        const ControllerIndexEntry* entry =
            controller(serverKey, static_cast<uint16_t>(param->ctrlId & 0xFFFF));
        if (entry == nullptr) {
            return STATUS_INVALID_CONTROLLER;
        }
        // The caller names a controller by the broker's index, but the library expects its own id.
        // The caller's record is overwritten, so it must be given the index again before it is
        // reused.
        param->ctrlId = entry->ctrlId;
        session = user->session;
    }
    return m_processCIMCmd(param, &session, CIM_RUN_COMMAND);
}

int CimBroker::connect(CimUserInfo& user, const drovex::RemoteServerRecord& record)
{
    user.token = tokenOf(record.sessionToken);
    user.record = record;
    CimConnectParams params = connectParams(record);
    // The status is returned only after the wiping below, so the password is cleared after a
    // failed connection as well. The record stays with the session without it.
    const int status = m_processCIMCmd(&params, &user.session, CIM_CONNECT);
    // The credentials are needed only to connect.
    wipe(&params, sizeof(params));
    wipe(user.record.password, sizeof(user.record.password));
    return status;
}

void CimBroker::fillControllerList(int serverKey, void* session)
{
    struct Edition {
        uint8_t type;
        int opcode;
    };
    // The order of the editions sets the controller indexes: two controllers of the main edition
    // and one of ZQ get 0, 1 and 2.
    static const Edition kEditions[] = {{drovex::kLibMain, CIM_RUN_MAIN},
                                        {drovex::kLibZQ, CIM_RUN_ZQ},
                                        {drovex::kLibGX3, CIM_RUN_GX3},
                                        {drovex::kLibGX2, CIM_RUN_GX2}};
    // Filled locally and stored in one step under the lock, so that queries do not see a
    // half-filled table.
    ControllerIndexTable table;
    table.reset();
    for (const Edition& edition : kEditions) {
        drovex::ControllerIdList ids{};
        drovex::LibCommandParam param{};
        param.cmdType = drovex::kTypeLibrary;
        param.cmd = 3;
        param.dataSize = static_cast<uint32_t>(sizeof(ids));
        param.pData = &ids;
        // An edition that fails is passed over, and the controllers of the others are still
        // listed.
        if (m_processCIMCmd(&param, &session, edition.opcode) != 0) {
            continue;
        }
        // The count comes from the host, so it is limited to the size of the id array. The table
        // has its own limit because the editions share it.
        for (uint16_t i = 0;
             i < ids.count && i < drovex::kMaxControllers && table.count < drovex::kMaxControllers; ++i) {
            table.entries[table.count] = ControllerIndexEntry{table.count, edition.type, ids.ctrlId[i]};
            ++table.count;
        }
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    // cleanUp may have removed the server's entry during the unlocked queries; the new table is
    // then discarded.
    if (CimServerControllerList* list = controllers(serverKey)) {
        list->table = table;
        list->filling = false;
    }
}

// On success, returns how many sessions the server had before, so 0 for its first; when connecting
// fails, returns the library's status.
int CimBroker::addSession(const drovex::RemoteServerRecord& record, int serverKey)
{
    auto user = std::make_unique<CimUserInfo>();
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        first = sessions(serverKey) == nullptr;
        // A table left from earlier sessions is kept and filled again below.
        if (first && controllers(serverKey) == nullptr) {
            CimServerControllerList list;
            list.serverKey = serverKey;
            list.table.reset();
            m_controllerLists.push_front(list);
        }
    }
    const int status = connect(*user, record);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, " [%1%] Connecting to the CIM server failed: retVal=%2% ") %
            "addSession" % status;
        if (first) {
            std::lock_guard<std::mutex> guard(m_mutex);
            // Asked again because another thread may have connected to the same server in the
            // meantime, and its table must stay.
            if (sessions(serverKey) == nullptr) {
                m_controllerLists.remove_if([serverKey](const CimServerControllerList& list) {
                    return list.serverKey == serverKey && list.filling;
                });
            }
        }
        return status;
    }
    // Taken now because `user` is empty once it has been moved into the list.
    void* session = user->session;
    int before = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const std::string key = std::to_string(serverKey);
        // Looks in the map directly, since sessions() would report an existing empty list as
        // missing.
        SessionList* list = m_sessions.find(key);
        if (list == nullptr) {
            m_sessions.insert(key, SessionList{});
            list = m_sessions.find(key);
        }
        // Counted again under the lock instead of relying on `first`: two threads can both have
        // found no session before connecting, and only the one that appends first should fill the
        // table.
        before = static_cast<int>(list->size());
        list->push_back(std::move(user));
    }
    if (before == 0) {
        fillControllerList(serverKey, session);
    }
    return before;
}

int CimBroker::removeSession(const drovex::RemoteServerRecord& record, int serverKey)
{
    const std::string token = tokenOf(record.sessionToken);
    void* session = nullptr;
    int position = 0;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        SessionList* list = sessions(serverKey);
        if (list == nullptr) {
            return 0;
        }
        // Starts at the list's size, which no session has as its position, to mark a token that is
        // not found.
        position = static_cast<int>(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i]->token == token) {
                position = static_cast<int>(i);
                session = (*list)[i]->session;
                break;
            }
        }
        if (position == static_cast<int>(list->size())) {
            return position;
        }
    }
    // The session leaves the list only after a successful disconnect; on failure it stays, and the
    // library's status is returned.
    const int status = m_processCIMCmd(nullptr, &session, CIM_DISCONNECT);
    if (status != 0) {
        return status;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    SessionList* list = sessions(serverKey);
    if (list != nullptr && position < static_cast<int>(list->size())) {
        list->erase(list->begin() + position);
        if (list->empty()) {
            m_sessions.remove(std::to_string(serverKey));
        }
    }
    return position;
}

int CimBroker::cleanUp()
{
    // Every session is unsubscribed and disconnected exactly once; a later
    // call finds nothing.
    std::vector<std::unique_ptr<CimUserInfo>> all;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_sessions.forEach([&all](const std::string&, SessionList& list) {
            for (std::unique_ptr<CimUserInfo>& user : list) {
                // Moving the sessions out makes this call their only owner, so the library can be
                // called after the lock is released.
                all.push_back(std::move(user));
            }
        });
        m_sessions.clear();
        m_controllerLists.clear();
    }
    // The destructor also comes here after a failed startup, when there is no function to call.
    if (m_processCIMCmd == nullptr) {
        return STATUS_SUCCESS;
    }
    for (std::unique_ptr<CimUserInfo>& user : all) {
        if (user->subscribed) {
            // Unsubscribing works through the session, so it precedes the disconnect. The results
            // are ignored so that one failing host does not keep the others connected.
            m_processCIMCmd(nullptr, &user->session, CIM_UNSUBSCRIBE);
        }
        m_processCIMCmd(nullptr, &user->session, CIM_DISCONNECT);
    }
    return STATUS_SUCCESS;
}

} // namespace repository
