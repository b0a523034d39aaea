/*
 * Serves the controllers of this host. startup loads the library editions, asks them for their
 * controller ids and joins the answers into one table, whose positions are the indexes that
 * callers use. Later requests come in through process: the look-up opcodes read only that table,
 * while a command is resolved by index, given the edition's own controller id and sent to the
 * edition that serves it. Events travel the other way, from an edition's thread through
 * qdbAENCallBack to the function held in g_eventEntry. The event entry and the server identifier
 * are shared by the whole process and guard themselves; the table must be built before
 * registerForEvents walks it.
 */
#include "repository/LocalBroker.h"

#include "repository/CommandTrace.h"
#include "repository/Immortal.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"
#include "utils/System.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace repository {

namespace {

// Both live for the whole process: an edition's thread may deliver an event
// while the repository is being torn down.
std::atomic<RepositoryEventEntry> g_eventEntry{nullptr};

// The local server identifier: at most 128 characters, kept without heap
// storage so that nothing of it outlives an unloaded library.
struct Identity {
    // Guards text, which a request may rewrite while an event thread reads it.
    std::mutex mutex;
    char text[129] = {};
};

// The first call constructs the object, which the language makes thread-safe for a local static.
Identity& identity()
{
    static Immortal<Identity> id;
    return id.get();
}

// Where a controller sits on the PCI bus, used to recognise one controller reported by two
// editions. known stays false when the location was not asked for or could not be read.
struct PciLocation {
    bool known = false;
    uint32_t bus = 0;
    uint8_t device = 0;
    uint8_t function = 0;

    // An unknown location matches nothing, not even another unknown one. Without the two known
    // tests, controllers whose query failed would all compare equal at 0, 0, 0 and be taken for
    // duplicates.
    bool sameAs(const PciLocation& other) const
    {
        return known && other.known && bus == other.bus && device == other.device &&
               function == other.function;
    }
};

// A row of the table under construction. The location serves only the duplicate check and is
// dropped when the entry is copied into m_table.
struct WorkEntry {
    ControllerIndexEntry entry;
    PciLocation pci;
};

// Command type, command and controller: the fields of the library's command, in its order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
drovex::LibCommandParam libraryCommand(uint8_t type, uint8_t cmd, uint32_t ctrlId, void* data, uint32_t size)
{
    // Value-initialised so that fields not set here, such as cmdFlag, hold no leftover stack
    // contents. The data pointer is only borrowed and must stay valid until the edition has
    // returned.
    drovex::LibCommandParam param{};
    param.cmdType = type;
    param.cmd = cmd;
    param.ctrlId = ctrlId;
    param.dataSize = size;
    param.pData = data;
    return param;
}

} // namespace

bool isSoftRaidProductName(const std::string& name)
{
    return drovex::ctrlinfo::isSoftwareRaidProductName(name);
}

LocalBroker::~LocalBroker()
{
    // Done here and not left to the members: m_registrations is declared after m_editions and so
    // is destroyed before it, which would free the registration records while the editions that
    // were handed them are still loaded.
    unloadAllLibrary();
}

std::string LocalBroker::localServerId()
{
    Identity& id = identity();
    std::lock_guard<std::mutex> guard(id.mutex);
    // The returned string is built before the guard is released, so the caller gets a copy made
    // entirely under the mutex.
    return id.text;
}

void LocalBroker::setLocalServerId(const std::string& serverId)
{
    Identity& id = identity();
    std::lock_guard<std::mutex> guard(id.mutex);
    // A longer identifier is cut to 128 characters; snprintf keeps the last byte for the
    // terminating null.
    std::snprintf(id.text, sizeof(id.text), "%s", serverId.c_str());
}

int LocalBroker::qdbAENCallBack(const drovex::EventNotice* notice)
{
    // Loaded once, so the null test and the call below use the same pointer even if another
    // function is stored in between.
    RepositoryEventEntry entry = g_eventEntry.load();
    if (entry != nullptr && notice != nullptr) {
        try {
            // The identifier is a temporary string that lives until entry returns; a receiver that
            // needs it longer must copy it.
            entry(notice, localServerId().c_str());
        } catch (...) {
            // Nothing may escape into the edition's thread.
        }
    }
    return 0;
}

int LocalBroker::startup()
{
    LOG_FUNCTION_ENTRY();
    // An identifier that is already set survives a second startup. An address of "0" is not taken
    // over, and the identifier then stays empty.
    if (localServerId().empty()) {
        const std::string mac = utils::System::get_instance()->getMACAddress();
        if (mac != "0") {
            setLocalServerId(mac);
        }
    }
    const int status = m_editions.load();
    if (status != STATUS_SUCCESS) {
        return status;
    }
    buildControllerIndexTable();
    return STATUS_SUCCESS;
}

void LocalBroker::unloadAllLibrary()
{
    m_editions.unloadAll();
}

// Runs the library command that makes one edition fill in its controller ids. The edition's entry
// point is called without a test, so the caller must have found it non-null first.
int LocalBroker::initialiseEdition(uint8_t libraryType, drovex::ControllerIdList& ids)
{
    std::memset(&ids, 0, sizeof(ids));
    drovex::LibCommandParam param =
        libraryCommand(drovex::kTypeLibrary, 0, 0, &ids, static_cast<uint32_t>(sizeof(ids)));
    param.cmdFlag = 1;
    const int status = lowStatus(m_editions.entry(libraryType)(&param));
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR,
                               " [%1%] Initializing library failed for libType=%2%: retVal 0x%3$X ") %
            "getQDBControllerIndexTable" % static_cast<int>(libraryType) % status;
        // Whatever a failed call left in the list is discarded, so that a caller looping over it
        // finds nothing.
        ids.count = 0;
    }
    // Callers index ctrlId up to count, so a larger answer from the edition is cut to the limit.
    ids.count = std::min<uint16_t>(ids.count, drovex::kMaxControllers);
    return status;
}

// Tells a software RAID controller from an ordinary one by the product name in its information
// record. When the query fails the controller counts as an ordinary one of the main edition.
// Called only after the main edition has been initialised.
uint8_t LocalBroker::softRaidLibraryType(uint32_t ctrlId)
{
    std::vector<uint8_t> info(drovex::ctrlinfo::kSize, 0);
    drovex::LibCommandParam param =
        libraryCommand(drovex::kTypeController, 0, ctrlId, info.data(), drovex::ctrlinfo::kSize);
    if (lowStatus(m_editions.entry(drovex::kLibMain)(&param)) != 0) {
        return drovex::kLibMain;
    }
    const std::string product =
        drovex::ConstRecord(info.data(), info.size()).text(drovex::ctrlinfo::kProductName);
    return isSoftRaidProductName(product) ? drovex::kLibSoftRaid : drovex::kLibMain;
}

// The controller and the three parts of its PCI location, written in the order they are read.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool LocalBroker::readPciLocation(uint32_t ctrlId, uint32_t& bus, uint8_t& device, uint8_t& function)
{
    // The edition is picked by the type carried in the id itself, not by the table, which is still
    // being built at this point. The three outputs are written only on success.
    drovex::ProcessLibCommandFn entry = m_editions.entry(drovex::libraryTypeOfId(ctrlId));
    if (entry == nullptr) {
        return false;
    }
    uint8_t pci[drovex::pciinfo::kSize] = {};
    drovex::LibCommandParam param =
        libraryCommand(drovex::kTypeController, 11, ctrlId, pci, drovex::pciinfo::kSize);
    if (lowStatus(entry(&param)) != 0) {
        return false;
    }
    drovex::ConstRecord record(pci, sizeof(pci));
    bus = record.u32(drovex::pciinfo::kBusNumber.offset);
    device = record.u8(drovex::pciinfo::kDeviceNumber.offset);
    function = record.u8(drovex::pciinfo::kFunctionNumber.offset);
    return true;
}

// The editions are asked in a fixed order, main, ZQ, GX3, GX2, and that order decides the indexes.
// ZQ has to precede the GX editions because their controllers are compared with the ZQ rows
// already collected. For example, two main controllers, one ZQ and two GX3, one of them at the ZQ
// location, give indexes 0 and 1, then 2, then 3, and a count of 4.
void LocalBroker::buildControllerIndexTable()
{
    LOG_FUNCTION_ENTRY();
    m_table.reset();
    std::vector<WorkEntry> work;
    bool full = false;
    auto add = [&](uint8_t type, uint32_t ctrlId, const PciLocation& pci) {
        // Keeps the table within its limit. The flag makes the error appear once, however many
        // controllers are left over.
        if (work.size() == drovex::kMaxControllers) {
            if (!full) {
                utils::formatted_log_t(utils::ERROR,
                                       " [%1%] More than %2% controllers: the rest are not listed ") %
                    "getQDBControllerIndexTable" % drovex::kMaxControllers;
            }
            full = true;
            return;
        }
        // The index is the row's position, so an entry's index and its place in m_table agree;
        // process relies on this when it answers a position as an index.
        const uint16_t index = static_cast<uint16_t>(work.size());
        work.push_back(WorkEntry{ControllerIndexEntry{index, type, ctrlId}, pci});
    };
    auto pciOf = [&](uint32_t ctrlId) {
        PciLocation pci;
        pci.known = readPciLocation(ctrlId, pci.bus, pci.device, pci.function);
        return pci;
    };

    drovex::ControllerIdList ids{};
    if (m_editions.entry(drovex::kLibMain) != nullptr && initialiseEdition(drovex::kLibMain, ids) == 0) {
        for (uint16_t i = 0; i < ids.count; ++i) {
            const uint32_t id = ids.ctrlId[i];
            // A type carried in the id is taken as it is; only a type of 0 costs a query for the
            // product name. The location is left unknown, since the duplicate check looks at ZQ
            // rows alone.
            const uint8_t top = drovex::libraryTypeOfId(id);
            add(top != 0 ? top : softRaidLibraryType(id), id, PciLocation{});
        }
    }
    if (m_editions.entry(drovex::kLibZQ) != nullptr && initialiseEdition(drovex::kLibZQ, ids) == 0) {
        for (uint16_t i = 0; i < ids.count; ++i) {
            add(drovex::kLibZQ, ids.ctrlId[i], pciOf(ids.ctrlId[i]));
        }
    }
    for (uint8_t type : {drovex::kLibGX3, drovex::kLibGX2}) {
        if (m_editions.entry(type) == nullptr || initialiseEdition(type, ids) != 0) {
            continue;
        }
        for (uint16_t i = 0; i < ids.count; ++i) {
            const uint32_t id = ids.ctrlId[i];
            const PciLocation pci = pciOf(id);
            // If the location could not be read, nothing matches and the controller is listed: a
            // possible double entry is preferred to a missing controller.
            const bool servedByZQ = std::any_of(work.begin(), work.end(), [&](const WorkEntry& w) {
                return w.entry.libraryType == drovex::kLibZQ && w.pci.sameAs(pci);
            });
            if (servedByZQ) {
                utils::formatted_log_t(
                    utils::DEBUG,
                    " ctrlId=%1% libType=%2% shares its PCI location with a ZQ controller: not listed ") %
                    id % static_cast<int>(type);
                continue;
            }
            // The type comes from the id and not from the loop, the same choice that
            // readPciLocation makes.
            add(drovex::libraryTypeOfId(id), id, pci);
        }
    }

    for (std::size_t i = 0; i < work.size(); ++i) {
        m_table.entries[i] = work[i].entry;
    }
    m_table.count = static_cast<uint8_t>(work.size());
    utils::formatted_log_t(utils::DEBUG, " #controllers listed in QD Broker is=%1% ") %
        static_cast<int>(m_table.count);
    for (uint8_t i = 0; i < m_table.count; ++i) {
        const ControllerIndexEntry& e = m_table.entries[i];
        utils::formatted_log_t(utils::DEBUG, " ctrlId=%1% ctrlIndex=%2% libType=%3% ") % e.ctrlId % e.index %
            static_cast<int>(e.libraryType);
    }
}

int LocalBroker::registerForEvents(RepositoryEventEntry entry)
{
    // Stored before any edition is registered, because events may arrive as soon as the first
    // registration succeeds.
    g_eventEntry.store(entry);
    for (uint8_t i = 0; i < m_table.count; ++i) {
        const ControllerIndexEntry& controller = m_table.entries[i];
        drovex::ProcessLibCommandFn edition = m_editions.entry(controller.libraryType);
        if (edition == nullptr) {
            continue;
        }
        drovex::EventSequenceInfo sequence{};
        drovex::LibCommandParam query = libraryCommand(drovex::kTypeEvents, 0, controller.ctrlId, &sequence,
                                                       static_cast<uint32_t>(sizeof(sequence)));
        const int queryStatus = lowStatus(edition(&query));
        if (queryStatus != 0) {
            utils::formatted_log_t(utils::ERROR, " [%1%] Event sequence info failed: retVal=%2% ") %
                "registerForAEN" % queryStatus;
            // A failed query may have left part of an answer, so the record is cleared. A newest
            // number of 41 leads to a firstSequence of 42 below, a cleared record to 1.
            sequence = drovex::EventSequenceInfo{};
        }
        // Allocated separately because the edition is given its address: the vector may move its
        // pointers as it grows, but the record itself stays where it is.
        auto registration = std::make_unique<drovex::AenRegistration>();
        std::memset(registration.get(), 0, sizeof(drovex::AenRegistration));
        registration->count = 1;
        registration->entries[0].ctrlId = controller.ctrlId;
        registration->entries[0].filter.locale = 0xFFFF;
        registration->entries[0].filter.reserved = 0;
        registration->entries[0].filter.eventClass = -1;
        registration->entries[0].firstSequence = sequence.newest + 1;
        registration->callback = &LocalBroker::qdbAENCallBack;

        uint8_t answer[drovex::kAenRegisterDataSize] = {};
        drovex::LibCommandParam command =
            libraryCommand(drovex::kTypeLibrary, 1, 0, answer, drovex::kAenRegisterDataSize);
        drovex::setAenRegistration(command, registration.get());
        const int status = lowStatus(edition(&command));
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, " RegisterAENCall failed for libType=%1%: retVal=%2% ") %
                static_cast<int>(controller.libraryType) % status;
        } else {
            utils::formatted_log_t(utils::DEBUG, " RegisterAENCall Successful for libType=%1%... ") %
                static_cast<int>(controller.libraryType);
        }
        // Kept whether or not the call succeeded, and released only with the broker. A further
        // registration adds new records and leaves the earlier ones alone.
        m_registrations.push_back(std::move(registration));
    }
    return STATUS_SUCCESS;
}

int LocalBroker::runCommand(drovex::LibCommandParam* param)
{
    // On entry ctrlId holds an index in its low 16 bits: 0x00010002 means index 2.
    const uint16_t index = static_cast<uint16_t>(param->ctrlId & 0xFFFF);
    const ControllerIndexEntry* controller = m_table.find(index);
    if (controller == nullptr) {
        return STATUS_INVALID_CONTROLLER;
    }
    // Software RAID controllers have a type of their own in the table, but the main edition runs
    // their commands.
    const uint8_t type = controller->libraryType == drovex::kLibSoftRaid
                             ? static_cast<uint8_t>(drovex::kLibMain)
                             : controller->libraryType;
    if (!EditionSet::isKnownType(type)) {
        return STATUS_UNKNOWN_LIBRARY_TYPE;
    }
    drovex::ProcessLibCommandFn edition = m_editions.entry(type);
    if (edition == nullptr) {
        return STATUS_NO_ENTRY_POINT;
    }
    // The caller's parameter is changed and not restored; to send it again, the index must be put
    // back first.
    param->ctrlId = controller->ctrlId;
    // The timing lines are written while the configured level holds the
    // warning bit (read as bits: 8 and 16 do not).
    const unsigned char level = getLogLevel();
    // Decided once, before the command, so that a level changed while it runs cannot cause a
    // report without a start value.
    const bool timed = tracesCommands(level);
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t startTicks = timed ? std::clock() : 0;
    const int status = lowStatus(edition(param));
    if (timed) {
        CommandTiming timing;
        timing.elapsedTicks = std::clock() - startTicks;
        timing.elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        traceCommand(level, index, *param, status, timing);
    }
    return status;
}

// Both the meaning of arg and that of the result depend on the opcode: the result may be a status,
// a count, an index or a yes/no of 1 or 0. Apart from event registration and the count, arg must
// point to the data that the opcode expects.
int LocalBroker::process(void* arg, int /*serverKey*/, const char* /*token*/, int opcode)
{
    auto indexArg = [arg]() {
        uint16_t index = 0;
        std::memcpy(&index, arg, sizeof(index));
        return index;
    };
    switch (opcode) {
    case BROKER_REGISTER_EVENTS: {
        // Here arg is the function pointer itself, not the address of one, so the bytes of arg are
        // copied and not what it points to.
        RepositoryEventEntry entry = nullptr;
        std::memcpy(&entry, &arg, sizeof(entry));
        return registerForEvents(entry);
    }
    case BROKER_CONTROLLER_LIST:
        *static_cast<ControllerIndexTable*>(arg) = m_table;
        return STATUS_SUCCESS;
    case BROKER_CONTROLLER_COUNT:
        return m_table.count;
    // The reverse of the translation in runCommand: from an edition's controller id back to the
    // index. The first match wins.
    case BROKER_CONTROLLER_INDEX: {
        uint32_t ctrlId = 0;
        std::memcpy(&ctrlId, arg, sizeof(ctrlId));
        for (uint8_t i = 0; i < m_table.count; ++i) {
            if (m_table.entries[i].ctrlId == ctrlId) {
                return i;
            }
        }
        return STATUS_INVALID_CONTROLLER;
    }
    case BROKER_LIBRARY_TYPE_TEXT: {
        auto* request = static_cast<LibraryTypeTextRequest*>(arg);
        const ControllerIndexEntry* controller = m_table.find(request->controllerIndex);
        const char* text = controller != nullptr ? libraryTypeText(controller->libraryType) : nullptr;
        if (text != nullptr && request->text != nullptr) {
            std::strcpy(request->text, text);
        }
        // Also answered for an unlisted index or a type without a text; the caller's buffer is
        // then left as it was.
        return STATUS_SUCCESS;
    }
    case BROKER_DCMD_SUPPORT: {
        // An unlisted index answers 0 here.
        const ControllerIndexEntry* controller = m_table.find(indexArg());
        return controller != nullptr && (controller->libraryType == drovex::kLibMain ||
                                         controller->libraryType == drovex::kLibSoftRaid);
    }
    case BROKER_PD_EVENT_SUPPORT: {
        // Only the three named types answer 0, so an unlisted index answers 1, unlike in the case
        // above.
        const ControllerIndexEntry* controller = m_table.find(indexArg());
        return !(controller != nullptr &&
                 (controller->libraryType == drovex::kLibGX2 || controller->libraryType == drovex::kLibGX3 ||
                  controller->libraryType == drovex::kLibZQ));
    }
    case BROKER_VALID_INDEX:
        return m_table.find(indexArg()) != nullptr;
    case BROKER_RUN_COMMAND:
        return runCommand(static_cast<drovex::LibCommandParam*>(arg));
    default:
        return STATUS_SUCCESS;
    }
}

} // namespace repository
