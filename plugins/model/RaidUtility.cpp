/*
 * Takes a snapshot of one array's free extents and answers size questions from it without going
 * back to the configuration. setExistingArrayInfo() fills the snapshot, either from a constructor
 * or called later, and the getters index into it by hole number. Until then the hole count is 0
 * and the sizes come back as 0. The RAID arithmetic and the free-space identifiers are static and
 * need no snapshot.
 */
#include "plugins/model/RaidUtility.h"

#include "plugins/model/ControllerReads.h"

#include "utils/Logger.h"
#include "utils/MathHelper.h"

namespace plugins {

namespace model {

RaidUtility::RaidUtility() : m_holeCount(0), m_lastHoleSize(0), m_extended(false) {}

RaidUtility::RaidUtility(ids::Array array, const support::ConfigDataView& config) : RaidUtility()
{
    setExistingArrayInfo(array, config);
}

RaidUtility::~RaidUtility() = default;

RaidUtility::RaidUtility(ids::Array array, const support::ConfigDataView& config, const ExtentRules& rules)
    : RaidUtility()
{
    setExistingArrayInfo(array, config, rules);
}

ExtentRules RaidUtility::freeSpaceRules()
{
    ExtentRules rules;
    rules.stopWhenFull = true;
    return rules;
}

void RaidUtility::setExistingArrayInfo(ids::Array array, const support::ConfigDataView& config)
{
    setExistingArrayInfo(array, config, freeSpaceRules());
}

void RaidUtility::setExistingArrayInfo(ids::Array array, const support::ConfigDataView& config,
                                       const ExtentRules& rules)
{
    LOG_FUNCTION_ENTRY();
    m_extended = config.extended();
    // A new record on each call keeps extents of an earlier array from mixing in. It also frees
    // the old one, so a pointer obtained from getExistingArrayInfo() before this call must not be
    // used after it.
    m_extents.reset(new ArrayExtents());
    computeArrayExtents(config, array, rules, *m_extents);
    m_holeCount = static_cast<std::uint16_t>(m_extents->extentCount);
    m_lastHoleSize = m_extents->lastExtentSize;
}

void RaidUtility::getDriveGroupFreeSpaceId(std::vector<std::uint32_t>& ids) const
{
    LOG_FUNCTION_ENTRY();
    // Appends without clearing, so entries the caller already has in ids stay in front.
    for (std::uint32_t hole = 0; hole < m_holeCount; ++hole) {
        ids.push_back(hole);
    }
}

std::uint64_t RaidUtility::getFreeHoleSize(ids::Hole at) const
{
    LOG_FUNCTION_ENTRY();
    const std::uint16_t hole = at.value();
    return m_extents && hole < m_holeCount ? m_extents->extents[hole].size : 0;
}

std::uint64_t RaidUtility::getRaidSpecificSize(ids::Hole at) const
{
    LOG_FUNCTION_ENTRY();
    const std::uint16_t hole = at.value();
    if (!m_extents || hole >= m_holeCount || m_extents->driveCount == 0) {
        return 0;
    }
    const std::uint64_t n = m_extents->driveCount;
    // A hole's size is per drive, so it is multiplied by the drive count to get raw blocks first.
    // A hole of 1000 blocks on 4 drives at level 5 gives 4000 * 3 / 4 = 3000.
    return getRaidSpecificFreeSpaceInBlocks(m_extents->extents[hole].size * n, m_extents->raidLevel(), n);
}

// Blocks, level and drives of one drive group.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::uint64_t RaidUtility::getRaidSpecificFreeSpaceInBlocks(std::uint64_t blocks, std::uint8_t level,
                                                            std::uint64_t drives)
{
    switch (level) {
    case 1:
    case 17:
        return blocks / 2;
    case 5:
    case 50:
        // Multiplying first loses less to rounding: 11 blocks on 3 drives give 22 / 3 = 7, while
        // dividing first would give 3 * 2 = 6.
        return drives == 0 ? 0 : blocks * (drives - 1) / drives;
    case 6:
    case 60:
        // Fewer than two drives must be caught here, as the unsigned drives - 2 would wrap to a
        // huge number.
        return drives < 2 ? 0 : blocks * (drives - 2) / drives;
    default:
        return blocks;
    }
}

void RaidUtility::getArrayStorageJson(json::Object& out, const _COMMAND_HELPER_INFO& table,
                                      ids::Controller controllerId, const std::string& serverId,
                                      const std::string& sessionId) const
{
    LOG_FUNCTION_ENTRY();
    if (!m_extents) {
        return;
    }
    ControllerReads drives(table, controllerId, serverId, sessionId);
    StorageStyle style;
    style.freeBlocksAsUInt64 = true;
    writeStorageJson(out, arrayCapacity(*m_extents, 1),
                     drives.blockSize(ids::Device(m_extents->firstDeviceId)), style);
}

ids::FreeSpace RaidUtility::freeSpaceId(ids::DriveGroup driveGroup, ids::Hole hole)
{
    // Drive group 3 and hole 5 give 3 * 1024 + 5 = 3077; holeIndexOf() splits that back into 3 and
    // 5.
    return ids::FreeSpace(
        utils::MathHelper::pairedFreeSpaceId(static_cast<std::uint16_t>(driveGroup.value()), hole.value()));
}

ids::Hole RaidUtility::holeIndexOf(ids::FreeSpace freeSpace, ids::DriveGroup& driveGroup)
{
    std::uint16_t group = 0;
    const auto hole =
        static_cast<std::uint16_t>(utils::MathHelper::unpairedFreeSpaceId(freeSpace.value(), group));
    driveGroup = ids::DriveGroup(group);
    return ids::Hole(hole);
}

} // namespace model
} // namespace plugins
