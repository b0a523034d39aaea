/*
 * Builds the configuration that places new virtual drives in free space of an existing drive
 * group. A request element is checked for kinds and read into specs; buildFreeHoleRecords then
 * takes level, drives per span and encryption from the records already there, refuses what cannot
 * be written, picks one hole by the first drive and checks the total against it. Array copies and
 * new logical drives are put together after that. Each early exit sets an outcome, so the buffer
 * is filled on the last path alone.
 */
#include "plugins/model/FreeHoleRecords.h"

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/CreationElementKinds.h"
#include "plugins/model/DriveGroupCreationRequest.h"
#include "plugins/model/NewConfiguration.h"
#include "plugins/model/NewDriveGroupFit.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/support/MemberReads.h"

#include "controllerlib/records/ConfigData.h"
#include "utils/Logger.h"

namespace plugins {
namespace model {

bool holeDrivesKeepTheirKinds(const json::UnknownElement& element)
{
    // A creation on a hole names no new drive group and no spares.
    CreationKeys keys;
    keys.group = "";
    keys.virtualDrives = "virtualDrives";
    keys.spares = "";
    return creationElementKinds(element, keys, false);
}

std::optional<std::vector<VirtualDriveSpec>> readHoleDrives(const json::UnknownElement& element)
{
    std::vector<VirtualDriveSpec> drives;
    const VirtualDrivePropertyMapper mapper("BK");
    for (const json::UnknownElement& vd : support::arrayAt(element, "virtualDrives")) {
        VirtualDriveSpec drive = readVirtualDriveSpec(vd, support::textAt(vd, "setting", "diskCachePolicy"));
        const std::string cluster = support::textAt(vd, "clusterAccess");
        // No cluster access given means code 0, so not exclusive; a name the mapper does not find
        // gives up the whole list, not just this drive.
        const std::optional<std::uint8_t> code =
            cluster.empty() ? std::optional<std::uint8_t>(0) : mapper.findClusterAccessCode(cluster);
        if (!code) {
            return std::nullopt;
        }
        drive.exclusive = *code != 0;
        drives.push_back(drive);
    }
    return drives;
}

std::uint8_t levelCodeOf(std::uint8_t primary, std::size_t spans)
{
    // 5 over 2 spans gives 50 and 1 over 3 spans gives 10, while 5 over one span stays 5 and a
    // level such as 0 is kept whatever the spans.
    if (spans > 1 && (primary == 1 || primary == 5 || primary == 6)) {
        return static_cast<std::uint8_t>(primary * 10);
    }
    return primary;
}

std::uint8_t encryptionTypeOf(const support::ConfigDataView& config, ids::Array first)
{
    const std::uint16_t firstRef = first.value();
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView drive = config.logicalDrive(i);
        // The first span alone is compared, so a drive that reaches this array with a later span
        // does not count.
        if (drive.span(0).arrayRef == firstRef && drive.field(drovex::configdata::kLdEncryption) == 1) {
            return 1;
        }
    }
    return 0;
}

std::uint16_t chooseHole(const std::vector<std::uint64_t>& holeSizes, std::uint64_t firstBlocks)
{
    // The empty case must leave here, since size() - 1 below would wrap. With holes of 100, 500
    // and 300 blocks, 80 goes to hole 0, 250 to hole 1, and 900 to hole 2, the last rather than
    // the largest.
    if (holeSizes.empty() || firstBlocks <= holeSizes[0]) {
        return 0;
    }
    for (std::size_t h = 0; h < holeSizes.size(); ++h) {
        if (holeSizes[h] >= firstBlocks) {
            return static_cast<std::uint16_t>(h);
        }
    }
    return static_cast<std::uint16_t>(holeSizes.size() - 1);
}

FreeHoleRecords buildFreeHoleRecords(const ControllerReads& reads, const support::ConfigDataView& config,
                                     const ScannedDriveGroup& group,
                                     const std::vector<VirtualDriveSpec>& drives, const FreeHoleRules& rules)
{
    FreeHoleRecords out;
    // The level and qualifier of the group's first logical drive.
    std::uint8_t primary = 0;
    std::uint8_t qualifier = 0;
    const bool recorded = firstLogicalDriveOf(config, group.arrays, primary, qualifier);
    if (!recorded && !rules.levelFromScanText) {
        out.outcome = FreeHoleOutcome::NoVirtualDrive;
        return out;
    }
    // The drives per span of the array whose own reference is the first span's.
    support::ArrayRecordView first;
    if (!config.findArray(group.arrays[0].value(), first)) {
        out.outcome = FreeHoleOutcome::NoArray;
        return out;
    }
    LayoutParameters layout;
    for (const ids::Array array : group.arrays) {
        layout.arrayRefs.push_back(array.value());
    }
    // The size arithmetic takes the spanned code, so a recorded 1 over two spans becomes 10;
    // without a record the level comes from the scan's text.
    layout.raidLevel = recorded ? levelCodeOf(primary, group.arrays.size())
                                : static_cast<std::uint8_t>(leadingInteger(group.raidLevel));
    layout.drivesPerSpan = first.rawDriveCount();
    layout.formula = rules.formula;
    layout.encryptionType = encryptionTypeOf(config, group.arrays[0]);
    layout.policies = rules.policies;
    if (rules.blockSizeOfFirstDrive) {
        const std::uint32_t blockSize = reads.blockSize(ids::Device(first.deviceId(0)));
        // The field has 16 bits: 4096 is kept, while 65537 would be cut to 1, so a size above
        // 65535 becomes 0 instead.
        layout.blockSize = static_cast<std::uint16_t>(blockSize > 0xFFFF ? 0 : blockSize);
        layout.stripeInBlocksOfSize = true;
    }

    // Records that cannot be written are refused first.
    std::vector<std::uint8_t> usedIds;
    readUsedTargetIds(reads.table(), reads.controllerId(), reads.serverId(), reads.sessionId(), usedIds);
    TargetIdTable targetIds = markFreeTargetIds(config);
    out.refusal = checkVirtualDrives(drives, layout, targetIds, usedIds);
    if (!out.refusal.empty()) {
        out.outcome = FreeHoleOutcome::Refused;
        return out;
    }
    const RaidUtility holes(group.arrays[0], config, rules.holes);
    // Past this point there is a first drive and at least one hole, which the choice and the
    // lookups by hole number below rely on.
    if (holes.getHoleCount() == 0 || drives.empty()) {
        out.outcome = FreeHoleOutcome::NoHole;
        return out;
    }
    std::vector<std::uint64_t> sizes;
    for (std::uint16_t h = 0; h < holes.getHoleCount(); ++h) {
        sizes.push_back(holes.getFreeHoleSize(ids::Hole(h)));
    }
    // The first drive alone picks the hole; the others go to the same one, which is why the total
    // is measured against it.
    const std::uint16_t hole = chooseHole(sizes, blocksPerMemberDrive(drives[0], layout));
    layout.firstStartBlock = holes.getExistingArrayInfo()->extents[hole].start;

    // The fit check: the total requested size against the chosen hole.
    const std::uint64_t total = requestedBlocks(drives, layout.blockSize);
    // A hole's size counts blocks on one member drive and the total counts the requested volumes,
    // so the hole is first turned into what the whole group holds.
    const std::uint64_t usable = groupHoldsBlocks(layout, sizes[hole]);
    utils::formatted_log_t(utils::INFO, " volume size  = '%1%'") % total;
    utils::formatted_log_t(utils::INFO, " free Hole Size  = '%1%'") % sizes[hole];
    if (total > usable) {
        utils::formatted_log_t(
            utils::ERROR, "Error. volume size specified is more than max Ld size allowed for this config");
        out.outcome = FreeHoleOutcome::TooLarge;
        out.refusal = sizeRefusal(total, usable, layout.blockSize, "the free space holds");
        return out;
    }

    // The array records, then the new drives.
    NewConfiguration added(config.extended());
    if (rules.repeatAllArrays) {
        for (std::size_t i = 0; i < config.arrayCount(); ++i) {
            added.addArrayCopy(config.array(i));
        }
    } else {
        for (const ids::Array array : group.arrays) {
            support::ArrayRecordView record;
            if (config.findArray(array.value(), record)) {
                added.addArrayCopy(record);
            }
        }
    }
    std::optional<std::vector<LogicalDriveLayout>> laidOut =
        layoutVirtualDrives(drives, layout, targetIds, usedIds);
    if (!laidOut) {
        out.outcome = FreeHoleOutcome::UnknownName;
        return out;
    }
    for (LogicalDriveLayout drive : *laidOut) {
        // The layout was computed with the spanned code, such as 50; the record takes the group's
        // own pair, such as primary 5 with its qualifier, so the new drives match the first one.
        if (recorded) {
            drive.primaryRaidLevel = primary;
            drive.raidQualifier = qualifier;
        }
        added.addLogicalDrive(drive);
    }
    out.buffer = added.build();
    return out;
}

} // namespace model
} // namespace plugins
