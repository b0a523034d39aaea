#pragma once

// The parts of the virtual-drive document that follow from the records
// alone: the RAID level text, the size in blocks, the drive counts of the
// spans and the drive-group index. Every walk of the configuration goes
// through the form-aware ConfigDataView (288- and 544-byte array records).

#include "plugins/support/ConfigDataView.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plugins {
namespace vdrive {

// Reads the manufacturing default "show RAID 1E as RAID 10"; false when the
// defaults cannot be read.
using ShowRaid1EAsRaid10 = std::function<bool(std::uint8_t& show)>;

// The RAID level text: "00", "10", "50", "60" (and "10" for level 17) for a
// spanned drive, "" for other spanned levels; else the text of the level and
// qualifier ("1-EC" for an SSD-cache drive of level 17/1). On a "GX3"
// controller level 17 with qualifier 0 reads "10" when the defaults say so
// and the drive count is even, else "1E" (the plain text when the defaults
// cannot be read). False for a primary level no text is known for.
HUBREX_EXPORT bool raidLevelText(const support::LogicalDriveRecordView& drive, const std::string& generation,
                                 const ShowRaid1EAsRaid10& showRaid1EAsRaid10, std::string& text);

// The drive's size in blocks of its member drives: the blocks of its spans,
// times the data drives of its level (RAID 5 one fewer, RAID 6 two fewer,
// level 17 half, levels 0 and 23 all). A RAID 5 or RAID 6 record with too
// few drives gives 0.
HUBREX_EXPORT std::uint64_t sizeInBlocks(const support::LogicalDriveRecordView& drive);

// The drive counts of a drive's spans and what its first member drive says.
struct PertainingDrives {
    bool foreign = false;
    std::vector<std::uint16_t> countInSpan;
    std::uint32_t userDataBlockSize = 512;
    std::uint32_t total = 0;
};
// Reads a member drive: its user-data block size and foreign flag (a failed
// read leaves block size 0 and not foreign).
using MemberDriveReader =
    std::function<void(std::uint16_t deviceId, std::uint32_t& blockSize, bool& foreign)>;

// The spans of the logical-drive record with `targetId`, each with the drive
// count of the array record that carries the record's first span reference.
// Without such a logical-drive or array record: no spans, 0 drives, not
// foreign, block size 512.
HUBREX_EXPORT PertainingDrives pertainingDrives(const support::ConfigDataView& config, std::uint8_t targetId,
                                                const MemberDriveReader& readMember);

} // namespace vdrive
} // namespace plugins
