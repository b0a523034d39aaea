/*
 * Stands in for the controller library in the drive tests: a table of command functions that
 * answer from one shared state instead of hardware. A test fills that state with records, lists
 * and failure codes, the plugin code calls through the table, and the test then reads back which
 * commands arrived and with which arguments. Queries copy a record into the caller's buffer or
 * hand out an allocated block, and state-changing commands only note their arguments and change no
 * record. Each table command that takes a server id passes through command(), which counts it and
 * looks up a failure set for its name.
 */
#include "DriveCommandTable.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "controllerlib/records/WholeRecords.h"

#include <cstdlib>
#include <cstring>

namespace drivetest {

using namespace drovex;

// Fixed-size records start zeroed at full size, because answer() copies as many bytes as the
// record holds; an empty one would leave the caller's buffer unwritten.
DriveCommandState::DriveCommandState()
    : ctrlInfo(ctrlinfo::kSize, 0), connectors(sasconnectors::kSize, 0), phys(phyconnections::kSize, 0),
      lanes(laneconnections::kSize, 0), enclosureList(encllist::kSize, 0), autoConfig(autoconfig::kSize, 0),
      smart(pdsmart::kSize, 0), serialPage(scsipage::kSize, 0), temperaturePage(scsipage::kSize, 0),
      patrolStatus(patrolreadstatus::kSize, 0), distribution(distribution::kSize, 0)
{
}

// The commands are plain functions without a context argument, so they all find their data through
// this one object. It lives as long as the program, which means a test has to replace or edit it
// to get rid of what an earlier test left.
DriveCommandState& state()
{
    static DriveCommandState s;
    return s;
}

// The returned reference points into state(), so it ends when the drive is erased or the state is
// replaced.
Bytes& addDrive(std::uint16_t deviceId)
{
    Bytes& drive = state().drives[deviceId];
    // Assigning rather than resizing clears an existing record, so adding the same id twice starts
    // over.
    drive.assign(pdinfo::kSize, 0);
    MutableRecord r(drive.data(), drive.size());
    r.set(pdinfo::kDeviceId, deviceId);
    // Zero would name enclosure device 0 and connector 0, so a drive without either needs these
    // markers set explicitly.
    r.set(pdinfo::kEnclDeviceId, pdlist::kNoEnclosure);
    r.set(pdinfo::kEnclPartnerDeviceId, pdlist::kNoEnclosure);
    r.set(pdinfo::kConnectorIndex0, 0xFF);
    r.set(pdinfo::kConnectorIndex1, 0xFF);
    return drive;
}

namespace {

// Records the call first and looks up the failure second, so failing calls are counted too. A
// failure set for a name stays in force for each later call until the test removes it; a name
// without one gives 0.
int command(const char* entry, const char* serverId)
{
    ++state().commands;
    ++state().calls[entry];
    // A null server id is noted as an empty string, since a std::string cannot be built from a
    // null pointer.
    state().serverIds.push_back(serverId == nullptr ? "" : serverId);
    auto failed = state().failures.find(entry);
    return failed == state().failures.end() ? 0 : failed->second;
}

// Copies the whole record without knowing the size of the caller's buffer, so a record that a test
// replaces has to keep the size the caller expects. On a failure nothing is written to the buffer.
int answer(const char* entry, const Bytes& record, void* out, const char* serverId)
{
    if (const int status = command(entry, serverId)) {
        return status;
    }
    std::memcpy(out, record.data(), record.size());
    return 0;
}

// The receiver owns the block and has to give it back through the matching free entry of the
// table, which ends in freeBlock(). The two counters let a test compare blocks handed out with
// blocks freed.
void* handOut(const Bytes& bytes)
{
    void* block = std::malloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    ++state().blocksHandedOut;
    return block;
}

// A null block gets an error status and is not counted, so a needless free cannot make up for a
// block that was never returned.
int freeBlock(void* block)
{
    if (block == nullptr) {
        return 1045;
    }
    std::free(block);
    ++state().blocksFreed;
    return 0;
}

// The controller number is ignored here and in the other commands: there is one controller,
// whatever number is asked for.
int getControllerInfo(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getControllerInfo", state().ctrlInfo, out, serverId);
}

int getGeneration(std::uint16_t, char* out, const char* serverId, const char*)
{
    if (const int status = command("getControllerGenName", serverId)) {
        return status;
    }
    // Writes exactly four bytes: a shorter text is filled up with zeros, and a text of four or
    // more characters fills them without a terminator.
    std::strncpy(out, state().generation.c_str(), 4);
    return 0;
}

// An unknown drive is still counted as a call but gives 12, whatever failure is set for the
// command. 12 is one of the codes that errorDesc() has a text for.
int getDrive(std::uint32_t, std::uint16_t deviceId, void* out, const char* serverId, const char*)
{
    auto drive = state().drives.find(deviceId);
    if (drive == state().drives.end()) {
        command("getPhysicalDeviceInfo", serverId);
        return 12;
    }
    return answer("getPhysicalDeviceInfo", drive->second, out, serverId);
}

// Builds the device list from the drives in the state, so a drive added or erased by a test shows
// up without further setup. Three drives give a block of kEntries plus three times kEntrySize
// bytes; without drives only the part before the entries remains, with a count of 0.
int getList(std::uint32_t, void** list, const char* serverId, const char*)
{
    if (const int status = command("getPhysicalDevicesList", serverId)) {
        return status;
    }
    const std::size_t size = pdlist::kEntries + state().drives.size() * pdlist::kEntrySize;
    Bytes bytes(size, 0);
    MutableRecord r(bytes.data(), size);
    r.set(pdlist::kSize, size);
    r.set(pdlist::kCount, state().drives.size());
    std::size_t e = pdlist::kEntries;
    for (const auto& drive : state().drives) {
        const ConstRecord record(drive.second.data(), drive.second.size());
        // Field offsets are relative to the entry, so the entry's start is added and the width is
        // given by hand. The id is the map key rather than the record's own field, so a drive is
        // listed correctly even when a test has overwritten its record.
        r.set(e + pdlist::kDeviceId.offset, 2, drive.first);
        r.set(e + pdlist::kEnclDeviceId.offset, 2, record.get(pdinfo::kEnclDeviceId));
        r.set(e + pdlist::kScsiDevType.offset, 1, record.get(pdinfo::kScsiDevType));
        e += pdlist::kEntrySize;
    }
    *list = handOut(bytes);
    return 0;
}

// One page serves all drives, and the device id is ignored; the temperature and SMART queries
// below work the same way.
int getSerial(std::uint32_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    return answer("getPhysicalDeviceSerialNumber", state().serialPage, out, serverId);
}

int getTemperature(std::uint32_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    return answer("getPhysicalDeviceTemperature", state().temperaturePage, out, serverId);
}

int getSmart(std::uint32_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    return answer("getPdSMARTInfo", state().smart, out, serverId);
}

int getConnectors(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getSASConnectors", state().connectors, out, serverId);
}

int getPhys(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getControllerPhyConnectionsInfo", state().phys, out, serverId);
}

int getLanes(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getLaneConnections", state().lanes, out, serverId);
}

int getEnclosures(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getEnclosureList", state().enclosureList, out, serverId);
}

// An empty list in the state means that the command fails with 3, and the caller's pointer is not
// set. A failure set by the test comes before this one.
int getEnclosuresExt(std::uint32_t, void** out, const char* serverId, const char*)
{
    if (const int status = command("getEnclosureListExt", serverId)) {
        return status;
    }
    if (state().enclosureListExt.empty()) {
        return 3;
    }
    *out = handOut(state().enclosureListExt);
    return 0;
}

int getKeyId(std::uint32_t, std::uint8_t, std::uint16_t, void* out, const char* serverId, const char*)
{
    if (const int status = command("getKeyIDForDevice", serverId)) {
        return status;
    }
    // strncpy pads with zeros, so 255 bytes are written even for a short key id, and the buffer
    // has to hold them.
    std::strncpy(static_cast<char*>(out), state().keyId.c_str(), 255);
    return 0;
}

int getAutoConfig(std::uint32_t, void* out, const char* serverId, const char*, std::uint32_t, std::uint16_t)
{
    return answer("getControllerAutoConfig", state().autoConfig, out, serverId);
}

// Without a configuration from the test it succeeds with 64 zero bytes, so a caller still gets a
// block that it has to free.
int readConfigAfterImport(std::uint32_t, std::uint8_t, void** out, const char* serverId, const char*)
{
    if (const int status = command("readConfigAfterImport", serverId)) {
        return status;
    }
    *out = handOut(state().importedConfiguration.empty() ? Bytes(64, 0) : state().importedConfiguration);
    return 0;
}

// A drive without a progress record answers with zeros and status 0, not with an error.
int getProgress(std::uint32_t, std::uint16_t deviceId, void* out, const char* serverId, const char*)
{
    auto found = state().progress.find(deviceId);
    return answer("getPhysicalDeviceProgress",
                  found == state().progress.end() ? Bytes(pdprogress::kSize, 0) : found->second, out,
                  serverId);
}

int getPatrolStatus(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getControllerPatrolReadStatusInfo", state().patrolStatus, out, serverId);
}

// The answer is a zeroed record that tests cannot change; they can only make the command fail.
int getPersonality(std::uint32_t, void* out, const char* serverId, const char*)
{
    return answer("getControllerPersonalityInfo", Bytes(personalityinfo::kSize, 0), out, serverId);
}

int getAllowedOptions(std::uint32_t, void* out, const char* serverId, const char*)
{
    // The options are written through a record, so the four bytes get the same byte order as other
    // record fields.
    Bytes word(4, 0);
    MutableRecord(word.data(), word.size()).set(0, 4, state().allowedOptions);
    return answer("getConfigurationAllowedOptions", word, out, serverId);
}

// Without a configuration from the test the caller gets a zeroed header and status 0. The block is
// a copy, so a later change of the state does not reach a caller that already holds one.
int getConfiguration(std::uint32_t, void** out, const char* serverId, const char*)
{
    if (const int status = command("getConfigurationData", serverId)) {
        return status;
    }
    *out = handOut(state().configuration.empty() ? Bytes(configdata::kHeaderSize, 0) : state().configuration);
    return 0;
}

// Like getDrive(): a logical drive that is not in the state is counted as a call and gives 12.
int getLogicalDrive(std::uint32_t, std::uint8_t targetId, void* out, const char* serverId, const char*)
{
    auto found = state().logicalDrives.find(targetId);
    if (found == state().logicalDrives.end()) {
        command("getLogicalDriveInfo", serverId);
        return 12;
    }
    return answer("getLogicalDriveInfo", found->second, out, serverId);
}

int getDistribution(std::uint32_t, std::uint8_t deviceId, void* out, const char* serverId, const char*)
{
    // Unlike most queries this one is noted in sent, so a test can check which drive was asked
    // for. The id parameter has 8 bits here, so a caller's device id 300 would arrive as 44.
    state().sent.push_back("getPDDistributionForPD " + std::to_string(deviceId));
    return answer("getPDDistributionForPD", state().distribution, out, serverId);
}

// The record is chosen by the target id alone, and the device id is only noted. A target without a
// record gets a zeroed one.
int getPartitions(std::uint32_t, std::uint8_t deviceId, std::uint8_t targetId, void* out,
                  const char* serverId, const char*)
{
    state().sent.push_back("getPartitionInfo " + std::to_string(deviceId) + " " + std::to_string(targetId));
    auto found = state().partitions.find(targetId);
    return answer("getPartitionInfo",
                  found == state().partitions.end() ? Bytes(partitions::kSize, 0) : found->second, out,
                  serverId);
}

// A state-changing command: recorded with its arguments, then answered.
int sendCommand(const std::string& entry, const std::string& arguments, const char* serverId)
{
    // Noted before the failure is looked up, so a command that fails still appears in sent.
    state().sent.push_back(entry + " " + arguments);
    return command(entry.c_str(), serverId);
}

// Many table entries share one signature and cannot tell which entry was called, so the name is a
// template argument and each name gets its own function. A string literal cannot be such an
// argument, hence the named constants below.
template <const char* const* Name>
int driveCommand(std::uint32_t, std::uint16_t deviceId, std::uint16_t sequence, const char* serverId,
                 const char*)
{
    return sendCommand(*Name, std::to_string(deviceId) + " " + std::to_string(sequence), serverId);
}

// These texts are the keys for failures and calls and the first word in sent. A misspelt one still
// compiles, but a failure set under the right name would then have no effect.
const char* const SECURE_JBOD = "secureJBOD";
const char* const PREPARE_REMOVAL = "preparePhysicalDeviceRemoval";
const char* const STOP_ERASE = "stopPhysicalDeviceErase";
const char* const ERASE_REPROVISION = "startPhysicalDeviceEraseReprovision";
const char* const ERASE_RECOVERY = "startPhysicalDeviceEraseRecovery";
const char* const MAKE_GLOBAL_SPARE = "makeGlobalHotSpare";
const char* const REMOVE_SPARE = "removeHotSpare";
const char* const UNDO_REMOVAL = "undoPhysicalDeviceRemoval";
const char* const START_CLEAR = "startPDClear";
const char* const STOP_CLEAR = "stopPDClear";
const char* const START_REBUILD = "startRebuild";
const char* const STOP_REBUILD = "stopRebuild";
const char* const PAUSE_REBUILD = "pauseRebuild";
const char* const RESUME_REBUILD = "resumeRebuild";
const char* const STOP_COPYBACK = "stopCopyback";
const char* const PAUSE_COPYBACK = "pauseCopyback";
const char* const RESUME_COPYBACK = "resumeCopyback";

// Arguments are noted in the order device, sequence, target: device 5 with sequence 7 and target
// 24 reads "setPDState 5 7 24".
int setState(std::uint32_t, std::uint16_t deviceId, std::uint16_t sequence, std::uint16_t target,
             const char* serverId, const char*)
{
    return sendCommand(
        "setPDState",
        std::to_string(deviceId) + " " + std::to_string(sequence) + " " + std::to_string(target), serverId);
}

// Device ids come from the plain arguments and the sequence numbers from the two references, so
// the noted text shows whether each reference belongs to its drive: source, its sequence,
// destination, its sequence.
int startCopyback(std::uint32_t, std::uint16_t source, const void* sourceRef, std::uint16_t destination,
                  const void* destinationRef, const char* serverId, const char*)
{
    const ConstRecord a(sourceRef, pdref::kSize);
    const ConstRecord b(destinationRef, pdref::kSize);
    return sendCommand("startCopyback",
                       std::to_string(source) + " " + std::to_string(a.get(pdref::kSequence)) + " " +
                           std::to_string(destination) + " " + std::to_string(b.get(pdref::kSequence)),
                       serverId);
}

// Here the reference is the only source of the device id as well as the sequence.
int convertToEpd(std::uint32_t, const void* reference, const char* serverId, const char*)
{
    const ConstRecord r(reference, pdref::kSize);
    return sendCommand(
        "convertPDToEPD",
        std::to_string(r.get(pdref::kDeviceId)) + " " + std::to_string(r.get(pdref::kSequence)), serverId);
}

int deleteLogicalDrive(std::uint32_t, std::uint8_t targetId, std::uint8_t flag, const char* serverId,
                       const char*)
{
    // The target is part of the command's name, so a test can let the deletion of one drive fail
    // by setting a failure for "deleteLogicalDrive 3". A failure set for the bare name does not
    // match. In sent the line reads "deleteLogicalDrive 3 0" for flag 0.
    return sendCommand("deleteLogicalDrive " + std::to_string(targetId), std::to_string(flag), serverId);
}

int startLocate(std::uint32_t, std::uint16_t deviceId, std::uint8_t seconds, const char* serverId,
                const char*)
{
    return sendCommand("startPhysicalDeviceLocate", std::to_string(deviceId) + " " + std::to_string(seconds),
                       serverId);
}

int stopLocate(std::uint32_t, std::uint16_t deviceId, const char* serverId, const char*)
{
    return sendCommand("stopPhysicalDeviceLocate", std::to_string(deviceId), serverId);
}

int startErase(std::uint32_t, std::uint16_t deviceId, std::uint8_t mode, const char* serverId, const char*)
{
    return sendCommand("startPhysicalDeviceErase", std::to_string(deviceId) + " " + std::to_string(mode),
                       serverId);
}

int startLogicalErase(std::uint32_t, std::uint8_t targetId, std::uint8_t mode, std::uint8_t remove,
                      const char* serverId, const char*)
{
    // Noted as target, mode and remove flag, all as plain numbers.
    return sendCommand("startLogicalDeviceErase",
                       std::to_string(targetId) + " " + std::to_string(mode) + " " + std::to_string(remove),
                       serverId);
}

int stopLogicalErase(std::uint32_t, std::uint16_t targetId, std::uint16_t sequence, const char* serverId,
                     const char*)
{
    return sendCommand("stopLogicalDeviceErase", std::to_string(targetId) + " " + std::to_string(sequence),
                       serverId);
}

int makeDedicatedSpare(std::uint32_t, std::uint16_t deviceId, std::uint16_t sequence, std::uint8_t count,
                       const std::uint16_t* refs, const char* serverId, const char*)
{
    std::string arguments =
        std::to_string(deviceId) + " " + std::to_string(sequence) + " " + std::to_string(count);
    // Reads exactly as many references as the count states, and none for 0. Device 4 with sequence
    // 2 and arrays 9 and 10 is noted as "makeDedicatedHotSpare 4 2 2 9 10", with the count before
    // the references.
    for (std::uint8_t i = 0; i < count; ++i) {
        arguments += " " + std::to_string(refs[i]);
    }
    return sendCommand("makeDedicatedHotSpare", arguments, serverId);
}

// The two codes with a text of their own are those the commands here give by themselves: 12 for a
// missing drive or logical drive, 3 for a missing extended enclosure list. Any other status reads
// "Error".
const char* errorDesc(std::uint32_t status)
{
    return status == 12 ? "0x11002" : status == 3 ? "0x11007" : "Error";
}

_COMMAND_HELPER_INFO makeTable()
{
    // The braces set the table to zero first, so an entry that is not assigned below stays null.
    // Code that starts to use another command needs its entry added here.
    _COMMAND_HELPER_INFO table{};
    table.getControllerInfo = getControllerInfo;
    table.getControllerGenName = getGeneration;
    table.getPhysicalDeviceInfo = getDrive;
    table.getPhysicalDevicesList = getList;
    // The free entries all lead to the same function, so the counters cover device lists,
    // enclosure lists and configurations together.
    table.freePhysicalDevicesList = freeBlock;
    table.getPhysicalDeviceSerialNumber = getSerial;
    table.getPhysicalDeviceTemperature = getTemperature;
    table.getPdSMARTInfo = getSmart;
    table.getSASConnectors = getConnectors;
    table.getControllerPhyConnectionsInfo = getPhys;
    table.getLaneConnections = getLanes;
    table.getEnclosureList = getEnclosures;
    table.getEnclosureListExt = getEnclosuresExt;
    table.freeEnclosureListExt = freeBlock;
    table.getKeyIDForDevice = getKeyId;
    table.getControllerAutoConfig = getAutoConfig;
    table.readConfigAfterImport = readConfigAfterImport;
    table.freeConfigAfterImport = freeBlock;
    table.getPhysicalDeviceProgress = getProgress;
    table.getControllerPatrolReadStatusInfo = getPatrolStatus;
    table.getControllerPersonalityInfo = getPersonality;
    table.getConfigurationAllowedOptions = getAllowedOptions;
    table.getConfigurationData = getConfiguration;
    table.freeConfigurationData = freeBlock;
    table.getLogicalDriveInfo = getLogicalDrive;
    table.getPDDistributionForPD = getDistribution;
    table.getPartitionInfo = getPartitions;
    // Entries of this kind have the same type, so the compiler accepts any name for any of them.
    // The constant has to be matched to the entry by hand.
    table.secureJBOD = driveCommand<&SECURE_JBOD>;
    table.startPDClear = driveCommand<&START_CLEAR>;
    table.stopPDClear = driveCommand<&STOP_CLEAR>;
    table.startRebuild = driveCommand<&START_REBUILD>;
    table.stopRebuild = driveCommand<&STOP_REBUILD>;
    table.pauseRebuild = driveCommand<&PAUSE_REBUILD>;
    table.resumeRebuild = driveCommand<&RESUME_REBUILD>;
    table.stopCopyback = driveCommand<&STOP_COPYBACK>;
    table.pauseCopyback = driveCommand<&PAUSE_COPYBACK>;
    table.resumeCopyback = driveCommand<&RESUME_COPYBACK>;
    table.setPDState = setState;
    table.startCopyback = startCopyback;
    table.convertPDToEPD = convertToEpd;
    table.deleteLogicalDrive = deleteLogicalDrive;
    table.startPhysicalDeviceLocate = startLocate;
    table.stopPhysicalDeviceLocate = stopLocate;
    table.preparePhysicalDeviceRemoval = driveCommand<&PREPARE_REMOVAL>;
    table.undoPhysicalDeviceRemoval = driveCommand<&UNDO_REMOVAL>;
    table.startPhysicalDeviceErase = startErase;
    table.stopPhysicalDeviceErase = driveCommand<&STOP_ERASE>;
    table.startPhysicalDeviceEraseReprovision = driveCommand<&ERASE_REPROVISION>;
    table.startPhysicalDeviceEraseRecovery = driveCommand<&ERASE_RECOVERY>;
    table.startLogicalDeviceErase = startLogicalErase;
    table.stopLogicalDeviceErase = stopLogicalErase;
    table.makeGlobalHotSpare = driveCommand<&MAKE_GLOBAL_SPARE>;
    table.makeDedicatedHotSpare = makeDedicatedSpare;
    table.removeHotSpare = driveCommand<&REMOVE_SPARE>;
    table.getErrorDesc = errorDesc;
    return table;
}

} // namespace

const _COMMAND_HELPER_INFO* driveCommandTable()
{
    // Built once, at the first call, and never changed, so the pointer stays valid when a test
    // replaces the state.
    static const _COMMAND_HELPER_INFO table = makeTable();
    return &table;
}

} // namespace drivetest
