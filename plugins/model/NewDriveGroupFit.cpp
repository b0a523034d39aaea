/*
 * Compares the blocks that a set of virtual drives asks for with the blocks their drive group can
 * hold, and words the refusal when they ask for more. Both sides are counted in blocks and stop at
 * the largest 64-bit value instead of wrapping, so a huge request cannot pass as a small one.
 * Sizes become gigabytes only in the message text.
 */
#include "plugins/model/NewDriveGroupFit.h"

#include "plugins/model/RaidUtility.h"

#include <cstdio>
#include <limits>

namespace plugins {
namespace model {

namespace {

// Blocks as the API writes sizes: GB of 1024^3 bytes, two decimals.
std::string gigabytes(std::uint64_t blocks, std::uint32_t blockSize)
{
    // A block size of 0 is taken as 512 bytes, so 2097152 blocks then read as "1.00 GB".
    const double bytes = static_cast<double>(blocks) * (blockSize == 0 ? 512.0 : blockSize);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f GB", bytes / (1024.0 * 1024.0 * 1024.0));
    return text;
}

// Dividing the maximum by `b` finds an overflow before the multiplication happens; the test of `b`
// against 0 guards that division.
std::uint64_t saturatedProduct(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b
               ? std::numeric_limits<std::uint64_t>::max()
               : a * b;
}

} // namespace

std::uint64_t requestedBlocks(const std::vector<VirtualDriveSpec>& drives, std::uint16_t blockSize)
{
    std::uint64_t total = 0;
    for (const VirtualDriveSpec& drive : drives) {
        std::uint64_t blocks = 0;
        sizeInBlocks(drive, blockSize, blocks);
        // Compares with the room left above `total`, since adding first could wrap.
        total = blocks > std::numeric_limits<std::uint64_t>::max() - total
                    ? std::numeric_limits<std::uint64_t>::max()
                    : total + blocks;
    }
    return total;
}

// Multiplies out the raw blocks of all spans, then lets the RAID level take its share. With 1000
// blocks per member, 4 drives per span and 2 array references, the raw figure is 8000.
std::uint64_t groupHoldsBlocks(const LayoutParameters& layout, std::uint64_t memberBlocks)
{
    const std::uint64_t raw =
        saturatedProduct(saturatedProduct(memberBlocks, layout.drivesPerSpan), layout.arrayRefs.size());
    return RaidUtility::getRaidSpecificFreeSpaceInBlocks(raw, recordedLevel(layout.raidLevel),
                                                         layout.drivesPerSpan);
}

std::string sizeRefusal(std::uint64_t requested, std::uint64_t holds, std::uint16_t blockSize,
                        const char* holder)
{
    return std::string("\"size\": the virtual drives ask for ") + gigabytes(requested, blockSize) + ", " +
           holder + " " + gigabytes(holds, blockSize);
}

std::string newDriveGroupFitRefusal(const std::vector<VirtualDriveSpec>& drives,
                                    const LayoutParameters& layout, std::uint64_t memberBlocks)
{
    const std::uint64_t total = requestedBlocks(drives, layout.blockSize);
    const std::uint64_t holds = groupHoldsBlocks(layout, memberBlocks);
    // A request that exactly equals what the group holds is accepted.
    return total > holds ? sizeRefusal(total, holds, layout.blockSize, "the drive group's drives hold")
                         : std::string();
}

} // namespace model
} // namespace plugins
