// The changing commands of the virtual-drive test table: the property
// writes keep the 32 bytes they were sent, a deletion its arguments, and
// the operating-system probes answer the records a test sets.
#include "VirtualDriveCommandTable.h"

#include <algorithm>
#include <cstring>

namespace vdtest {

namespace {

// Logs the name before looking up the failure, so a call that is made to fail still counts in
// calledTimes. A name absent from failures gives 0.
int call(const char* name)
{
    tableState().calls.push_back(name);
    const auto failure = tableState().failures.find(name);
    return failure == tableState().failures.end() ? 0 : failure->second;
}

int modifySettings(std::uint32_t, std::uint16_t targetId, std::uint16_t sequence, void* settings, const char*,
                   const char*)
{
    tableState().sentTarget = targetId;
    tableState().sentSequence = sequence;
    const auto* bytes = static_cast<const std::uint8_t*>(settings);
    // Copied before the injected status is looked up, so a test can check what was sent even when
    // the command fails. The caller's buffer must hold at least 32 bytes.
    tableState().sentProperties.assign(bytes, bytes + 32);
    return call("modifyLogicalDriveSettings");
}

int setProperties(std::uint32_t, void* properties, const char*, const char*)
{
    const auto* bytes = static_cast<const std::uint8_t*>(properties);
    tableState().sentProperties.assign(bytes, bytes + 32);
    return call("setLogicalDriveProperties");
}

int deleteDrive(std::uint32_t, std::uint8_t targetId, std::uint8_t purge, const char*, const char*)
{
    // Both arguments share one int: target 3 with purge 1 is stored as 769.
    tableState().deleted.push_back(targetId * 256 + purge);
    return call("deleteLogicalDrive");
}

int distribution(std::uint32_t, std::uint8_t, void* out, const char*, const char*)
{
    const int status = call("getLDDistributionForLD");
    if (status == 0) {
        // The length is the vector's own size, so the caller's buffer must be at least as large as
        // the record the test set. An injected failure leaves the buffer untouched.
        std::memcpy(out, tableState().distribution.data(), tableState().distribution.size());
    }
    return status;
}

int partitions(std::uint32_t, std::uint8_t targetId, std::uint8_t disk, void* out, const char*, const char*)
{
    // Every target and disk gets the same record, so this list is what shows which were asked for:
    // target 2, disk 1 gives 513.
    tableState().partitionReads.push_back(targetId * 256 + disk);
    const int status = call("getPartitionInfo");
    if (status == 0) {
        std::memcpy(out, tableState().partitions.data(), tableState().partitions.size());
    }
    return status;
}

} // namespace

// Sets five pointers and leaves the others as they are, so the table has to be zeroed before this
// runs, not after.
void addChangeCommands(_COMMAND_HELPER_INFO& t)
{
    t.modifyLogicalDriveSettings = modifySettings;
    t.setLogicalDriveProperties = setProperties;
    t.deleteLogicalDrive = deleteDrive;
    t.getLDDistributionForLD = distribution;
    t.getPartitionInfo = partitions;
}

} // namespace vdtest
