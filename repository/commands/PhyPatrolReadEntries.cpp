// SAS PHYs and connectors, PCIe lanes and link speeds, patrol read and the
// consistency-check schedule.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LegacyCommands.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/WholeRecords.h"

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;
namespace legacy = drovex::legacy;

// Reads and changes a controller's SAS PHY, PCIe lane, patrol-read and consistency-check settings,
// nearly all of it through constant specs handed to runEntry. Reads built with cachedRead may be
// answered from the cache, so the specs that change such data list the read opcodes whose cached
// answers they make stale. Entries that share an opcode are told apart by mailbox byte 0 or by the
// record length. getLinkConfig is the exception: it resolves the controller and then reports that
// the request is not supported.
constexpr uint32_t kExtPropertiesSize = drovex::patrolreadprops::kExtSize;

// Shared by start, stop, suspend and resume. Patrol-read status is a cached read, so without this
// entry a status read after one of them could still show the earlier state. The zeros fill unused
// slots.
constexpr StaleList kPatrolReadStatus{dcmd::kPatrolReadGetStatus, 0, 0, 0};

const EntrySpec kGetSASConnectors =
    cachedRead("getSASConnectors", Check::Controller, dcmd::kSasGetConnectors);
const EntrySpec kGetSasPhyList =
    cachedRead("getSasPhyList", Check::Controller, dcmd::kSasGetPhyList, kNoLibraryForm,
               "getSasPhyList failed for [CTRL_ID = %d; rval = %u] \n");
const EntrySpec kGetSasConfigMuxModeList =
    cachedRead("getSasConfigMuxModeList", Check::Controller, dcmd::kSasGetMuxModes, kNoLibraryForm,
               "getSasConfigMuxModeList failed for [CTRL_ID = %d; rval = %u] \n");
// Uses the same opcode as getSasPhyList, so both entries read the same record and one stale-list
// entry covers both.
const EntrySpec kGetControllerPhyConnectionsInfo =
    cachedRead("getControllerPhyConnectionsInfo", Check::Controller, dcmd::kSasGetPhyList);
// A new link speed can show up in the PHY list and in the connectors, and both are cached reads,
// so both opcodes are dropped.
const EntrySpec kSetControllerPhyLinkSpeed =
    sent("setControllerPhyLinkSpeed", Check::Controller, dcmd::kSasSetPhyLinkSpeed, kNoData,
         Path::PassthroughSend, kNoLibraryForm, {dcmd::kSasGetPhyList, dcmd::kSasGetConnectors, 0, 0});
const EntrySpec kGetPatrolReadProperties =
    cachedRead("getPatrolReadProperties", Check::Controller, dcmd::kPatrolReadGetProperties,
               legacy::kPatrolReadProperties);
// Same opcode and library command as the plain read; the difference lies in the longer record
// length that the entry passes.
const EntrySpec kGetPatrolReadPropertiesEXT =
    cachedRead("getPatrolReadPropertiesEXT", Check::Controller, dcmd::kPatrolReadGetProperties,
               legacy::kPatrolReadProperties);
const EntrySpec kGetPatrolReadStatus =
    cachedRead("getPatrolReadStatus", Check::Controller, dcmd::kPatrolReadGetStatus, kNoLibraryForm,
               "getPatrolReadStatus failed for [CTRL_ID = %d; rval = %u] \n");
// Reads the same status opcode as getPatrolReadStatus but also names a library command, which that
// spec does without.
const EntrySpec kGetControllerPatrolReadStatusInfo =
    cachedRead("getControllerPatrolReadStatusInfo", Check::Controller, dcmd::kPatrolReadGetStatus,
               legacy::kPatrolReadStatus);
// Direction kTo sends the caller's record to the controller. The plain and EXT reads share the one
// opcode listed as stale, so a change made through either setter is seen by both.
const EntrySpec kSetPatrolReadProperties =
    sent("setPatrolReadProperties", Check::Controller, dcmd::kPatrolReadSetProperties, kTo,
         Path::PassthroughSend, kNoLibraryForm, {dcmd::kPatrolReadGetProperties, 0, 0, 0});
const EntrySpec kSetPatrolReadPropertiesEXT =
    sent("setPatrolReadPropertiesEXT", Check::Controller, dcmd::kPatrolReadSetProperties, kTo,
         Path::PassthroughSend, kNoLibraryForm, {dcmd::kPatrolReadGetProperties, 0, 0, 0});
const EntrySpec kStartPatrolReadOperation =
    sent("startPatrolReadOperation", Check::Controller, dcmd::kPatrolReadStart, kNoData,
         Path::PassthroughSend, kNoLibraryForm, kPatrolReadStatus);
const EntrySpec kStopPatrolReadOperation =
    sent("stopPatrolReadOperation", Check::Controller, dcmd::kPatrolReadStop, kNoData, Path::PassthroughSend,
         kNoLibraryForm, kPatrolReadStatus);
const EntrySpec kGetCCScheduleProperties =
    cachedRead("getCCScheduleProperties", Check::Controller, dcmd::kCcScheduleGetProperties);
const EntrySpec kGetCCSchedulePropertiesEXT =
    cachedRead("getCCSchedulePropertiesEXT", Check::Controller, dcmd::kCcScheduleGetProperties);
// Changing the schedule drops the cached status as well as the properties, because the status is a
// cached read of its own.
const EntrySpec kSetCCScheduleProperties = sent(
    "setCCScheduleProperties", Check::Controller, dcmd::kCcScheduleSetProperties, kTo, Path::PassthroughSend,
    kNoLibraryForm, {dcmd::kCcScheduleGetProperties, dcmd::kCcScheduleGetStatus, 0, 0});
const EntrySpec kSetCCSchedulePropertiesEXT =
    sent("setCCSchedulePropertiesEXT", Check::Controller, dcmd::kCcScheduleSetProperties, kTo,
         Path::PassthroughSend, kNoLibraryForm,
         {dcmd::kCcScheduleGetProperties, dcmd::kCcScheduleGetStatus, 0, 0});
const EntrySpec kGetCCScheduleStatus =
    cachedRead("getCCScheduleStatus", Check::Controller, dcmd::kCcScheduleGetStatus, kNoLibraryForm,
               "getCCScheduleStatus failed for [CTRL_ID = %d; rval = %u] \n");
// Suspend and resume send the same opcode; only mailbox byte 0, set by their entries, says which
// one is meant.
const EntrySpec kSuspendPatrolReadOperation =
    sent("suspendPatrolReadOperation", Check::Controller, dcmd::kPatrolReadSuspendResume, kNoData,
         Path::PassthroughSend, kNoLibraryForm, kPatrolReadStatus);
const EntrySpec kResumePatrolReadOperation =
    sent("resumePatrolReadOperation", Check::Controller, dcmd::kPatrolReadSuspendResume, kNoData,
         Path::PassthroughSend, kNoLibraryForm, kPatrolReadStatus);
// Sent directly and not through the cache, so setLaneSpeed has no cached lane record to drop and
// its stale list can stay empty.
const EntrySpec kGetLaneConnections =
    sent("getLaneConnections", Check::Controller, dcmd::kLaneGetConnections, kFrom, Path::PassthroughSend,
         kNoLibraryForm, StaleList{}, "getLaneConnections failed for [CTRL_ID = %d; nRetVal = %u] \n");
const EntrySpec kSetLaneSpeed =
    sent("setLaneSpeed", Check::Controller, dcmd::kLaneSetSpeed, kNoData, Path::PassthroughSend,
         kNoLibraryForm, StaleList{}, "setLinkConfig failed for [CTRL_ID = %d; nRetVal = %u] \n");

} // namespace

// The caller's buffer must hold drovex::connectors::kSize bytes; the interface carries no length
// to compare it with. The same rule holds for the other fixed-size reads here, each with its own
// record length.
int getSASConnectors(uint32_t ctrlIndex, void* connectors, const char* serverId, const char* token)
{
    return runEntry(kGetSASConnectors, ctrlIndex, connectors, drovex::connectors::kSize, Arguments(),
                    serverId, token);
}

int getSasPhyList(uint32_t ctrlIndex, void* phyList, const char* serverId, const char* token)
{
    return runEntry(kGetSasPhyList, ctrlIndex, phyList, drovex::phylist::kSize, Arguments(), serverId, token);
}

int getSasConfigMuxModeList(uint32_t ctrlIndex, void* muxModes, const char* serverId, const char* token)
{
    return runEntry(kGetSasConfigMuxModeList, ctrlIndex, muxModes, drovex::muxmodes::kSize, Arguments(),
                    serverId, token);
}

// Opcode, record length and empty arguments match getSasPhyList, so a cached answer to one can
// serve the other.
int getControllerPhyConnectionsInfo(uint32_t ctrlIndex, void* phyList, const char* serverId,
                                    const char* token)
{
    return runEntry(kGetControllerPhyConnectionsInfo, ctrlIndex, phyList, drovex::phylist::kSize, Arguments(),
                    serverId, token);
}

// The null buffer and zero length go with the kNoData direction of the spec: the whole request is
// in mailbox bytes 0 and 1.
int setControllerPhyLinkSpeed(uint32_t ctrlIndex, uint8_t valueA, uint8_t valueB, const char* serverId,
                              const char* token)
{
    return runEntry(kSetControllerPhyLinkSpeed, ctrlIndex, nullptr, 0,
                    Arguments().mbox8(0, valueA).mbox8(1, valueB), serverId, token);
}

int getPatrolReadProperties(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kGetPatrolReadProperties, ctrlIndex, properties, drovex::patrolreadprops::kSize,
                    Arguments(), serverId, token);
}

// The buffer must hold kExtPropertiesSize bytes; one sized for the plain properties record does
// not fit this entry.
int getPatrolReadPropertiesEXT(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kGetPatrolReadPropertiesEXT, ctrlIndex, properties, kExtPropertiesSize, Arguments(),
                    serverId, token);
}

int getPatrolReadStatus(uint32_t ctrlIndex, void* status, const char* serverId, const char* token)
{
    return runEntry(kGetPatrolReadStatus, ctrlIndex, status, drovex::patrolreadstatus::kSize, Arguments(),
                    serverId, token);
}

// Takes the same record length as getPatrolReadStatus, so a caller can use one buffer layout with
// either entry.
int getControllerPatrolReadStatusInfo(uint32_t ctrlIndex, void* status, const char* serverId,
                                      const char* token)
{
    return runEntry(kGetControllerPatrolReadStatusInfo, ctrlIndex, status, drovex::patrolreadstatus::kSize,
                    Arguments(), serverId, token);
}

// Mailbox byte 0 tells the controller which record follows: 0 for the plain properties, 1 for the
// EXT form. It has to change together with the length passed here.
int setPatrolReadProperties(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kSetPatrolReadProperties, ctrlIndex, properties, drovex::patrolreadprops::kSize,
                    Arguments().mbox8(0, 0), serverId, token);
}

// Mailbox byte 0 is 1 to announce the longer record. Sending kExtPropertiesSize bytes with a 0
// there would describe the plain form instead.
int setPatrolReadPropertiesEXT(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kSetPatrolReadPropertiesEXT, ctrlIndex, properties, kExtPropertiesSize,
                    Arguments().mbox8(0, 1), serverId, token);
}

int startPatrolReadOperation(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kStartPatrolReadOperation, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int stopPatrolReadOperation(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kStopPatrolReadOperation, ctrlIndex, nullptr, 0, Arguments(), serverId, token);
}

int getCCScheduleProperties(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kGetCCScheduleProperties, ctrlIndex, properties, drovex::ccscheduleprops::kSize,
                    Arguments(), serverId, token);
}

// The schedule's EXT record borrows the length of the patrol-read EXT record, so a change to
// kExtPropertiesSize reaches four entries: the EXT getter and setter of both features.
int getCCSchedulePropertiesEXT(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kGetCCSchedulePropertiesEXT, ctrlIndex, properties, kExtPropertiesSize, Arguments(),
                    serverId, token);
}

// Follows the patrol-read convention, with 0 in mailbox byte 0 for the plain schedule record.
int setCCScheduleProperties(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kSetCCScheduleProperties, ctrlIndex, properties, drovex::ccscheduleprops::kSize,
                    Arguments().mbox8(0, 0), serverId, token);
}

// The 1 in mailbox byte 0 marks the EXT record, as in setPatrolReadPropertiesEXT.
int setCCSchedulePropertiesEXT(uint32_t ctrlIndex, void* properties, const char* serverId, const char* token)
{
    return runEntry(kSetCCSchedulePropertiesEXT, ctrlIndex, properties, kExtPropertiesSize,
                    Arguments().mbox8(0, 1), serverId, token);
}

// Uses the patrol-read status length for the schedule status too, so altering that constant
// affects three status reads.
int getCCScheduleStatus(uint32_t ctrlIndex, void* status, const char* serverId, const char* token)
{
    return runEntry(kGetCCScheduleStatus, ctrlIndex, status, drovex::patrolreadstatus::kSize, Arguments(),
                    serverId, token);
}

// Mailbox byte 0 = 0 suspends; resumePatrolReadOperation sends the same opcode with 1.
int suspendPatrolReadOperation(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kSuspendPatrolReadOperation, ctrlIndex, nullptr, 0, Arguments().mbox8(0, 0), serverId,
                    token);
}

int resumePatrolReadOperation(uint32_t ctrlIndex, const char* serverId, const char* token)
{
    return runEntry(kResumePatrolReadOperation, ctrlIndex, nullptr, 0, Arguments().mbox8(0, 1), serverId,
                    token);
}

int getLaneConnections(uint32_t ctrlIndex, void* lanes, const char* serverId, const char* token)
{
    return runEntry(kGetLaneConnections, ctrlIndex, lanes, drovex::laneconnections::kSize, Arguments(),
                    serverId, token);
}

// No length of the link configuration is known, so nothing could be read
// into the buffer: the entry answers "not supported" and sends nothing.
int getLinkConfig(uint32_t ctrlIndex, void* linkConfig, const char* serverId, const char* token)
{
    (void)linkConfig;
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % "getLinkConfig";
    Target target;
    // The controller is still resolved first, so a bad index or a rejected session returns its own
    // status, and only a usable target gets the "not supported" answer.
    const int status = resolve(Check::Controller, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Logs the same status that is returned below, since no runEntry call is made here that could
    // report it.
    logFailure("getLinkConfig failed for [CTRL_ID = %d; nRetVal = %u] \n", ctrlIndex,
               drovex::kStatusNotSupported);
    return drovex::kStatusNotSupported;
}

// Both values travel in the mailbox, valueA in byte 0 and valueB in byte 1, with no data block.
int setLaneSpeed(uint32_t ctrlIndex, uint8_t valueA, uint8_t valueB, const char* serverId, const char* token)
{
    return runEntry(kSetLaneSpeed, ctrlIndex, nullptr, 0, Arguments().mbox8(0, valueA).mbox8(1, valueB),
                    serverId, token);
}

} // namespace repository::commands
