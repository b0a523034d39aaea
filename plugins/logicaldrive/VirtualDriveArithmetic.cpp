// The record arithmetic of the virtual-drive document.
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"

#include "utils/Raid.h"

namespace plugins {
namespace vdrive {

namespace {

constexpr std::uint8_t RAID_1E = 17;
constexpr std::uint8_t RAID_1_EC = 23;
// Device id of an array slot that names no drive; pertainingDrives reads no member for it.
constexpr std::uint16_t NO_DRIVE = 0xFFFF;

// The level within a span followed by a 0 for the striping across spans. An unlisted level gives
// an empty text, which raidLevelText still answers with true.
std::string spannedText(std::uint8_t level)
{
    switch (level) {
    case 0:
        return "00";
    case 1:
    case RAID_1E:
        return "10";
    case 5:
        return "50";
    case 6:
        return "60";
    default:
        return "";
    }
}

} // namespace

bool raidLevelText(const support::LogicalDriveRecordView& drive, const std::string& generation,
                   const ShowRaid1EAsRaid10& showRaid1EAsRaid10, std::string& text)
{
    const std::uint8_t level = drive.primaryRaidLevel();
    const std::uint8_t qualifier = drive.raidQualifier();
    // Spanned drives leave here, so neither the level check of utils::Raid nor the "GX3" rule
    // reaches them: level 17 in two spans reads "10" on every controller.
    if (drive.rawSpanDepth() >= 2) {
        text = spannedText(level);
        return true;
    }
    const bool erasureCoded = drive.isSscd() == 2 && level == RAID_1E && qualifier == 1;
    const std::uint8_t primary = erasureCoded ? RAID_1_EC : level;
    utils::Raid raid("");
    if (!raid.setRaidLevel(primary, qualifier)) {
        return false;
    }
    // Level 17 with a qualifier other than 0 and 1 names no level.
    text = level == RAID_1E && !erasureCoded && qualifier > 1 ? "UNKNOWN" : raid.getRaidLevelStr();
    if (generation == "GX3" && level == RAID_1E && qualifier == 0) {
        std::uint8_t show = 0;
        // An empty function or a failed read keeps the text set above. With show at 1, 4 drives
        // read "10" and 5 read "1E"; with another value both read "1E".
        if (showRaid1EAsRaid10 && showRaid1EAsRaid10(show)) {
            text = show == 1 && drive.numDrives() % 2 == 0 ? "10" : "1E";
        }
    }
    return true;
}

std::uint64_t sizeInBlocks(const support::LogicalDriveRecordView& drive)
{
    std::uint64_t sum = 0;
    // Two spans of 1000 blocks sum to 2000; with numDrives at 4 that makes 8000 at level 0, 6000
    // at level 5, and 4000 at levels 6 and 17.
    for (std::size_t s = 0; s < drive.spanDepth(); ++s) {
        sum += drive.span(s).numBlocks;
    }
    const std::uint64_t drives = drive.numDrives();
    switch (drive.primaryRaidLevel()) {
    case 0:
    case RAID_1_EC:
        return sum * drives;
    case 5:
        // The guard keeps the unsigned subtraction from wrapping into a huge size.
        return drives < 1 ? 0 : sum * (drives - 1);
    case 6:
        return drives < 2 ? 0 : sum * (drives - 2);
    case RAID_1E:
        // Multiplied before it is halved, so an odd count keeps its half: 3 drives of 1000 blocks
        // give 1500, not 1000.
        return sum * drives / 2;
    default:
        return sum;
    }
}

PertainingDrives pertainingDrives(const support::ConfigDataView& config, std::uint8_t targetId,
                                  const MemberDriveReader& readMember)
{
    PertainingDrives result;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView drive = config.logicalDrive(i);
        if (drive.targetId() != targetId) {
            continue;
        }
        support::ArrayRecordView array;
        if (!config.findArray(drive.span(0).arrayRef, array)) {
            return result;
        }
        // Every span counts the drives of the array found by the first span's reference.
        for (std::size_t s = 0; s < drive.spanDepth(); ++s) {
            // An array of 4 drives under a record of 2 spans gives the counts 4 and 4 and a total
            // of 8.
            result.countInSpan.push_back(array.rawDriveCount());
            result.total += array.rawDriveCount();
            const std::uint16_t first = array.deviceId(0);
            result.userDataBlockSize = 512;
            result.foreign = false;
            if (first != NO_DRIVE) {
                // Cleared before the read, so that a failed one shows as 0 and not as the 512 that
                // stands for an empty first slot.
                result.userDataBlockSize = 0;
                readMember(first, result.userDataBlockSize, result.foreign);
            }
        }
        return result;
    }
    return result;
}

} // namespace vdrive
} // namespace plugins
