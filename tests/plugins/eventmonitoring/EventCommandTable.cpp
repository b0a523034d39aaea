/*
 * Stands in for the controller library's command table with functions that answer from one
 * process-wide state. The builders write single fields into raw record bytes at the library's own
 * offsets, and the table's functions copy those bytes to the caller or return a status set under
 * the entry's name. Calls also leave traces in the state, such as the enclosure ids asked for and
 * the blocks handed out and freed. Since that state is shared, a test has to reset it before it
 * builds its records.
 */
#include "EventCommandTable.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace eventdoctest {

namespace {

// An entry without a status gives 0, which the callers take as success, so setting an entry to 0
// is the same as not setting it.
int failure(const char* entry)
{
    const auto found = commandState().failures.find(entry);
    return found == commandState().failures.end() ? 0 : found->second;
}

// With a failure set, the caller's buffer stays untouched. Otherwise all size bytes are cleared
// first, so a shorter record is filled up with zeros and a longer one is cut.
int copyOut(const char* entry, const Bytes& record, void* out, std::size_t size)
{
    if (const int status = failure(entry)) {
        return status;
    }
    std::memset(out, 0, size);
    std::memcpy(out, record.data(), std::min(size, record.size()));
    return 0;
}

int getGeneration(std::uint16_t, char* out, const char*, const char*)
{
    if (const int status = failure("getControllerGenName")) {
        return status;
    }
    // Five bytes are cleared and at most five copied, so "BK" arrives as two letters and three
    // zeros, and names of up to four characters end in a zero.
    std::memset(out, 0, 5);
    std::memcpy(out, commandState().generation.data(),
                std::min<std::size_t>(commandState().generation.size(), 5));
    return 0;
}

int getControllerInfo(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getControllerInfo", commandState().ctrlInfo, out, drovex::ctrlinfo::kSize);
}

int getConnectors(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getSASConnectors", commandState().connectors, out, drovex::sasconnectors::kSize);
}

// A drive that is not in the state gives 12 whatever failure is set; a status set for
// "getPhysicalDeviceInfo" shows only for known drives.
int getDrive(std::uint32_t, std::uint16_t deviceId, void* out, const char*, const char*)
{
    const auto found = commandState().drives.find(deviceId);
    if (found == commandState().drives.end()) {
        return 12;
    }
    return copyOut("getPhysicalDeviceInfo", found->second, out, drovex::pdinfo::kSize);
}

int getEnclosures(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut("getEnclosureList", commandState().enclosureList, out, drovex::encllist::kSize);
}

// The block is handed out and counted even when a failure status is returned, so a test can
// compare the two counts and see whether the caller also frees it in that case. The caller owns
// the block and gives it back through freeBlock, which is why it comes from malloc.
int getEnclosuresExt(std::uint32_t, void** out, const char*, const char*)
{
    Bytes& list = commandState().enclosureListExt;
    void* block = std::malloc(list.size());
    std::memcpy(block, list.data(), list.size());
    *out = block;
    ++commandState().extendedHandedOut;
    return failure("getEnclosureListExt");
}

int freeBlock(void* block)
{
    ++commandState().extendedFreed;
    std::free(block);
    return 0;
}

int enclosureStatus(const char* entry, std::uint16_t id)
{
    // The id is noted before the status is looked up, so failed reads are listed too. The plain
    // and the extended entry share this list, in the order of their calls.
    commandState().enclosureStatusIds.push_back(id);
    return failure(entry);
}

int getEnclosureStatus(std::uint32_t, std::uint16_t id, void*, const char*, const char*)
{
    return enclosureStatus("getEnclosureStatus", id);
}

int getEnclosureStatusExt(std::uint32_t, std::uint16_t id, void*, const char*, const char*)
{
    return enclosureStatus("getEnclosureStatusExt", id);
}

// A view onto the bytes, not a copy. It must not be used after the vector has been resized, since
// that can move the bytes.
drovex::MutableRecord record(Bytes& bytes)
{
    return drovex::MutableRecord(bytes.data(), bytes.size());
}

} // namespace

// The fixed-size records start as zeros at full length. The extended list starts as its header
// alone, and its total size has to say so from the beginning, because addExtendedEnclosure only
// appends to it.
EventCommandState::EventCommandState()
    : ctrlInfo(drovex::ctrlinfo::kSize, 0), enclosureList(drovex::encllist::kSize, 0),
      enclosureListExt(drovex::encllistext::kEntries, 0), connectors(drovex::sasconnectors::kSize, 0)
{
    record(enclosureListExt).set(drovex::encllistext::kTotalSize, enclosureListExt.size());
}

EventCommandState& commandState()
{
    static EventCommandState state;
    return state;
}

// Assigns a fresh state to the same object, so references from commandState() stay valid while the
// records, failures and counts start over.
void resetCommandState()
{
    commandState() = EventCommandState();
}

const _COMMAND_HELPER_INFO* eventCommandTable()
{
    // Built once, on the first call. Entries that are not set here stay null. The functions look
    // up the state on each call, so the same table serves before and after a reset.
    static const _COMMAND_HELPER_INFO table = [] {
        _COMMAND_HELPER_INFO t{};
        t.getControllerGenName = getGeneration;
        t.getControllerInfo = getControllerInfo;
        t.getSASConnectors = getConnectors;
        t.getPhysicalDeviceInfo = getDrive;
        t.getEnclosureList = getEnclosures;
        t.getEnclosureListExt = getEnclosuresExt;
        t.freeEnclosureListExt = freeBlock;
        t.getEnclosureStatus = getEnclosureStatus;
        t.getEnclosureStatusExt = getEnclosureStatusExt;
        return t;
    }();
    return &table;
}

// Writes the whole four-byte word, 0x10000000 or 0, and so clears its other bits. Call it before
// anything that sets another bit in that word.
void setExtendedEnclosureSupport(bool on)
{
    record(commandState().ctrlInfo)
        .set(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount.offset, 4, on ? (1U << 28) : 0);
}

void setPointInTimeProgress(bool on)
{
    const drovex::BitField bit = drovex::ctrlinfo::kAdapterOperations2SupportPointInTimeProgress;
    const auto rec = record(commandState().ctrlInfo);
    // Reads the word and changes one bit of it, so the other bits keep their values.
    std::uint64_t word = rec.get(bit.offset, bit.width);
    word = on ? (word | (1ULL << bit.first)) : (word & ~(1ULL << bit.first));
    rec.set(bit.offset, bit.width, word);
}

void addPlainEnclosure(std::uint16_t deviceId, std::uint8_t type, std::uint8_t position,
                       std::uint8_t connector)
{
    namespace f = drovex::encllist;
    const auto rec = record(commandState().enclosureList);
    const std::size_t n = rec.get(f::kCount);
    // The current count is the index of the new entry: with two entries present, the third starts
    // two entry sizes after kEntries. The count is raised only after the fields are written.
    const std::size_t at = f::kEntries + n * f::kEntrySize;
    rec.set(at + f::kDeviceId.offset, f::kDeviceId.width, deviceId);
    rec.set(at + f::kType.offset, f::kType.width, type);
    rec.set(at + f::kPosition.offset, f::kPosition.width, position);
    rec.set(at + f::kConnectorIndex.offset, f::kConnectorIndex.width, connector);
    rec.set(f::kCount, n + 1);
}

void addExtendedEnclosure(std::uint16_t deviceId, std::uint8_t type, std::uint8_t position,
                          std::uint8_t connector, std::uint32_t length)
{
    namespace f = drovex::encllistext;
    Bytes& list = commandState().enclosureListExt;
    const std::size_t at = list.size();
    // At least 32 bytes are added whatever the length, so the fields below have room even when a
    // test asks for a shorter one. A length of 0 adds 32 bytes but stores 0 as the element size.
    // The view is taken after the resize, which may move the bytes.
    list.resize(at + std::max<std::size_t>(length, 32), 0);
    const auto rec = record(list);
    rec.set(at + f::kElementSize.offset, f::kElementSize.width, length);
    rec.set(at + f::kDeviceId.offset, f::kDeviceId.width, deviceId);
    rec.set(at + f::kType.offset, f::kType.width, type);
    rec.set(at + f::kPosition.offset, f::kPosition.width, position);
    rec.set(at + f::kConnectorIndex.offset, f::kConnectorIndex.width, connector);
    rec.set(f::kCount, rec.get(f::kCount) + 1);
    rec.set(f::kTotalSize, list.size());
}

void setConnectors(const std::vector<std::string>& names)
{
    namespace f = drovex::sasconnectors;
    const auto rec = record(commandState().connectors);
    // The count is the number of names given, even above the capacity, while the loop writes no
    // entry beyond it. A test can thus make a record that claims more connectors than it holds.
    rec.set(f::kCount, names.size());
    for (std::size_t n = 0; n < names.size() && n < f::kCapacity; ++n) {
        rec.setText(f::kEntries + n * f::kEntrySize + f::kFullName.offset, f::kFullName.width, names[n]);
    }
}

void setDriveConnectors(std::uint16_t deviceId, std::uint8_t path0, std::uint8_t path1)
{
    Bytes drive(drovex::pdinfo::kSize, 0);
    const auto rec = record(drive);
    rec.set(drovex::pdinfo::kDeviceId, deviceId);
    rec.set(drovex::pdinfo::kConnectorIndex0, path0);
    rec.set(drovex::pdinfo::kConnectorIndex1, path1);
    // Replaces the whole record of a drive already known under this id.
    commandState().drives[deviceId] = drive;
}

} // namespace eventdoctest
