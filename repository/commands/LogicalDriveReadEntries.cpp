// Reads of logical drives: list, information, progress, distribution,
// partitions, query list, virtual-function map and SSD-cache members.
#include "repository/commands/Entries.h"
#include "repository/commands/EntrySupport.h"
#include "repository/commands/ListReads.h"

#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/OperatingSystemDisks.h"
#include "controllerlib/records/WholeRecords.h"

namespace repository::commands {

namespace {

namespace dcmd = drovex::dcmd;
namespace legacy = drovex::legacy;

// Answers questions about a controller's logical drives by pairing constant command specs with the
// caller's arguments. For fixed-size records, a public function passes its spec, the caller's
// buffer, the record length and the arguments to runEntry, which returns the status. The two
// target-id lists vary in length, so they go through readPassthroughList, which resolves the
// controller, turns away targets without pass-through and leaves the reading to readList. Those
// lists come back through a pointer and are given up through the matching free function. The
// functions share only the constant specs.
constexpr uint32_t kTargetIdListHeader = 4; // u32 size
constexpr int kNeedsPassthrough = 1046;

const EntrySpec kGetLogicalDriveList =
    cachedRead("getLogicalDriveList", Check::Controller, dcmd::kLdGetList, legacy::kLdList);
const EntrySpec kGetLogicalDriveInfo =
    cachedRead("getLogicalDriveInfo", Check::None, dcmd::kLdGetInfo, legacy::kLdInfo);
const EntrySpec kGetLogicalDriveProgress =
    cachedRead("getLogicalDriveProgress", Check::None, dcmd::kLdGetProgress, legacy::kLdProgress);
// Both distribution specs name the same library command and have no DCMD opcode; the parameter
// bytes set by the entry tell a controller-wide read from one for a single drive.
const EntrySpec kGetLDDistribution =
    libraryOnly("getLDDistribution", Check::Controller, legacy::kLdDistribution, Path::LibraryRead);
const EntrySpec kGetLDDistributionForLD =
    libraryOnly("getLDDistributionForLD", Check::None, legacy::kLdDistribution, Path::LibraryRead);
const EntrySpec kGetPartitionInfo =
    libraryOnly("getPartitionInfo", Check::None, legacy::kPartitionInfo, Path::LibraryRead);
// Built with sent rather than cachedRead, so the map is not answered from the cache, and the empty
// stale list drops nothing.
const EntrySpec kGetLdAllVfMap =
    sent("getLdAllVfMap", Check::Controller, dcmd::kLdGetAllVfMap, kFrom, Path::LibraryRead, kNoLibraryForm,
         StaleList{}, "getLdAllVfMap failed for [CTRL_ID = %d; rval = %u] \n");

// Target-id lists (query list, SSD-cache members): u32 size, then the ids.
bool targetIdListFits(const drovex::ConstRecord& answer)
{
    return sizeFieldFits(answer, kTargetIdListHeader);
}

void logTargetIdList(uint32_t index, const drovex::ConstRecord& answer)
{
    utils::formatted_log_t(utils::DEBUG, " [CtrlId=%d]: BK_LD_TARGETID_LIST->size=%d \n") % index %
        answer.u32(0);
}

// The three lengths are all the 4-byte header, so the first read fetches just the size field, and
// neverComplete keeps that first answer from being taken as the whole list.
ListSpec targetIdList(const char* name, uint32_t opcode)
{
    return ListSpec{cachedRead(name, Check::Controller, opcode),
                    kTargetIdListHeader,
                    kTargetIdListHeader,
                    kTargetIdListHeader,
                    neverComplete,
                    sizeField,
                    targetIdListFits,
                    logTargetIdList};
}

const ListSpec kLdQueryList = targetIdList("getLDQueryList", dcmd::kLdGetQueryList);
const ListSpec kSscdList = targetIdList("getSSCDLDs", dcmd::kSscdGetLds);

// The lists only editions with DCMD pass-through have: 1046 elsewhere,
// before anything is allocated.
int readPassthroughList(const ListSpec& spec, uint32_t ctrlIndex, void** list, const Arguments& args,
                        const char* serverId, const char* token)
{
    // Logged before resolve, so a call that fails there still leaves a trace.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, " %1% \n") % spec.entry.name;
    Target target;
    const int status = resolve(spec.entry.check, ctrlIndex, 0, serverId, token, target);
    if (status != STATUS_SUCCESS) {
        return status;
    }
    // Needs the resolved target, so it has to follow resolve; a controller that fails to resolve
    // therefore reports that status and not 1046. Neither early return touches *list.
    if (!hasPassthrough(target)) {
        return kNeedsPassthrough;
    }
    return readList(spec, target, list, args, false);
}

} // namespace

int getLogicalDriveList(uint32_t ctrlIndex, void* ldList, const char* serverId, const char* token)
{
    return runEntry(kGetLogicalDriveList, ctrlIndex, ldList, drovex::ldlist::kSize, Arguments(), serverId,
                    token);
}

// The target id is passed twice: in the mailbox for the DCMD form and in parameter byte 2 for the
// library form. Both must name the same drive, whichever form runs.
int getLogicalDriveInfo(uint32_t ctrlIndex, uint8_t targetId, void* ldInfo, const char* serverId,
                        const char* token)
{
    return runEntry(kGetLogicalDriveInfo, ctrlIndex, ldInfo, drovex::ldinfo::kSize,
                    Arguments().mbox16(0, targetId).param8(2, targetId), serverId, token);
}

// Here the library form takes the id as 16 bits at parameter offset 0, not as a byte at 2, so an
// id such as 300 survives in both forms.
int getLogicalDriveProgress(uint32_t ctrlIndex, uint16_t targetId, void* progress, const char* serverId,
                            const char* token)
{
    return runEntry(kGetLogicalDriveProgress, ctrlIndex, progress, drovex::ldprogress::kSize,
                    Arguments().mbox16(0, targetId).param16(0, targetId), serverId, token);
}

int getLDDistribution(uint32_t ctrlIndex, void* distribution, const char* serverId, const char* token)
{
    return runEntry(kGetLDDistribution, ctrlIndex, distribution, drovex::distribution::kSize, Arguments(),
                    serverId, token);
}

// Parameter byte 8 set to 1 narrows the read to one drive and byte 9 names it: target 5 gives the
// bytes 1, 5.
int getLDDistributionForLD(uint32_t ctrlIndex, uint8_t targetId, void* distribution, const char* serverId,
                           const char* token)
{
    return runEntry(kGetLDDistributionForLD, ctrlIndex, distribution, drovex::distribution::kSize,
                    Arguments().param8(8, 1).param8(9, targetId), serverId, token);
}

// The values are stored in reverse order: valueA = 1 and valueB = 7 put 7 in parameter byte 8 and
// 1 in byte 9.
int getPartitionInfo(uint32_t ctrlIndex, uint8_t valueA, uint8_t valueB, void* partitions,
                     const char* serverId, const char* token)
{
    return runEntry(kGetPartitionInfo, ctrlIndex, partitions, drovex::partitions::kSize,
                    Arguments().param8(8, valueB).param8(9, valueA), serverId, token);
}

// On success the caller holds the list and gives it back through freeLDQueryList.
int getLDQueryList(uint32_t ctrlIndex, uint8_t valueA, uint8_t valueB, void** queryList, const char* serverId,
                   const char* token)
{
    return readPassthroughList(kLdQueryList, ctrlIndex, queryList,
                               Arguments().mbox8(0, valueA).mbox8(1, valueB), serverId, token);
}

int freeLDQueryList(void* queryList)
{
    return freeMem(queryList);
}

int getLdAllVfMap(uint32_t ctrlIndex, void* vfMap, uint8_t value, const char* serverId, const char* token)
{
    return runEntry(kGetLdAllVfMap, ctrlIndex, vfMap, drovex::vfmap::kSize, Arguments().mbox8(0, value),
                    serverId, token);
}

// Needs no mailbox bytes, as the read covers the whole controller; the list goes back through
// freeSSCDLDs.
int getSSCDLDs(uint32_t ctrlIndex, void** sscdList, const char* serverId, const char* token)
{
    return readPassthroughList(kSscdList, ctrlIndex, sscdList, Arguments(), serverId, token);
}

int freeSSCDLDs(void* sscdList)
{
    return freeMem(sscdList);
}

} // namespace repository::commands
