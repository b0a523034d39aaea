/*
 * Builds the logical-drive records: the list of target ids, the full information of one drive, and
 * its progress alone. Each builder starts from a zeroed buffer of fixed size, so whatever is not
 * written reads as 0. The information record is layered: the configuration copy comes first, then
 * single fields, then the bits derived from running operations. Both records that show progress
 * share writeAllProgress and differ only in the fields they hand it.
 */
#include "simulator/core/records/RecordBuilders.h"

#include "simulator/core/records/ProgressBlock.h"

#include "controllerlib/records/LogicalDrive.h"

namespace drovexsim {

using namespace drovex;

namespace {

// The fields of the record's layout, constants in the order of its operations.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void writeAllProgress(const MutableRecord& r, Field active, Field pause, Field cc, Field bgi, Field init,
                      Field recon, const VirtualDrive& v)
{
    writeProgress(r, active, pause, cc, kLdProgCc, v.cc);
    writeProgress(r, active, pause, bgi, kLdProgBgi, v.bgi);
    writeProgress(r, active, pause, init, kLdProgInit, v.init);
    writeProgress(r, active, pause, recon, kLdProgRecon, v.recon);
    // Erase reports through the cc block but has its own bit in the active and pause words. Being
    // written last, its word is the one that stays if both are under way.
    writeProgress(r, active, pause, cc, kLdProgErase, v.erase);
}

} // namespace

Bytes buildLdList(const Controller& c)
{
    Bytes b(ldlist::kSize, 0);
    MutableRecord r(b.data(), b.size());
    // Drives beyond kMaxEntries are left out, and the stored count is the capped one, so it
    // matches the entries that follow.
    std::size_t n = std::min(c.virtualDrives.size(), ldlist::kMaxEntries);
    r.set(ldlist::kCount, n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = ldlist::kEntries + i * ldlist::kEntrySize;
        r.set(at + ldref::kTargetId.offset, ldref::kTargetId.width, c.virtualDrives[i].targetId);
        r.set(at + ldref::kSequence.offset, ldref::kSequence.width, c.virtualDrives[i].sequence);
    }
    return b;
}

Bytes buildLdInfo(const Controller& c, const VirtualDrive& v)
{
    Bytes b(ldinfo::kSize, 0);
    MutableRecord r(b.data(), b.size());
    // Must come before the other writes: it copies a whole configuration record over the head of
    // this one and would undo the scan fields set there later.
    writeLdInfoConfigRecord(r, c, v);
    r.set(ldinfo::kTargetId, v.targetId);
    r.set(ldinfo::kSequence, v.sequence);
    r.set(ldinfo::kPrimaryRaidLevel, v.raidLevel);
    r.set(ldinfo::kSpanDepth, v.arrays.size());
    r.set(ldinfo::kState, v.state);
    r.set(ldinfo::kIsSscd, v.sscd ? 1 : 0);
    r.set(ldinfo::kIsEpd, v.epd ? 1 : 0);
    r.set(ldinfo::kSizeBlocks, v.blocks);
    // Offset 0, because the information record begins with the drive's configuration record.
    writeLdScanFields(r, 0, v);
    r.set(ldinfo::kTransportReady, transportReadyWord(c, v));
    writeAllProgress(r, ldinfo::kProgActive, ldinfo::kProgPause, ldinfo::kProgCc, ldinfo::kProgBgi,
                     ldinfo::kProgInit, ldinfo::kProgRecon, v);
    // A paused consistency check still counts as busy, while a background initialisation does not.
    // With cc paused, starting is refused (0) and stopping is allowed (1).
    bool busy = v.cc.active || v.cc.paused || v.init.active || v.recon.active || v.erase.active;
    r.set(ldinfo::kAllowStartFgi, busy ? 0 : 1);
    // RAID 0 holds no redundancy that a check could compare.
    r.set(ldinfo::kAllowStartCc, (busy || v.raidLevel == 0) ? 0 : 1);
    r.set(ldinfo::kAllowStopCc, (v.cc.active || v.cc.paused) ? 1 : 0);
    r.set(ldinfo::kAllowStartRecon, busy ? 0 : 1);
    r.set(ldinfo::kAllowDelete, 1);
    r.set(ldinfo::kAllowCcPausedShown, v.cc.paused ? 1 : 0);
    r.set(ldinfo::kSscCacheable, v.sscd ? 0 : 1);
    r.set(ldinfo::kAllowStartEraseNonSed, busy ? 0 : 1);
    r.set(ldinfo::kAllowStopEraseNonSed, v.erase.active ? 1 : 0);
    writeLdOperationBits(r, c, v);
    return b;
}

Bytes buildLdProgress(const VirtualDrive& v)
{
    Bytes b(ldprogress::kSize, 0);
    MutableRecord r(b.data(), b.size());
    // An idle drive yields an all-zero record, as writeProgress skips operations neither active
    // nor paused.
    writeAllProgress(r, ldprogress::kActive, ldprogress::kPause, ldprogress::kCc, ldprogress::kBgi,
                     ldprogress::kInit, ldprogress::kRecon, v);
    return b;
}

} // namespace drovexsim
