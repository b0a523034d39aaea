/*
 * Reads and checks single entries of a sent configuration record for the code that adds it to a
 * controller. One function copies a logical drive's own settings into a new VirtualDrive, and two
 * checks tell whether an array entry repeats a known group and whether a span lies inside its
 * array. They read at offsets counted from `at` and test no record length themselves, so the
 * caller must do that first. The two checks change nothing.
 */
#include "simulator/core/handlers/AddedConfiguration.h"

#include "controllerlib/records/ConfigData.h"

namespace drovexsim {

using namespace drovex;

namespace {

constexpr std::uint8_t kHiddenAccess = 15;
constexpr std::uint8_t kDriveBasedEncryption = 1;

} // namespace

void takeAddedRecordFields(const ConstRecord& in, std::size_t at, VirtualDrive& v)
{
    auto get = [&](Field f) { return static_cast<std::uint8_t>(in.get(at + f.offset, f.width)); };
    v.raidQualifier = get(configdata::kLdRaidQualifier);
    v.stripeCode = get(configdata::kLdStripeSize);
    v.diskCachePolicy = get(configdata::kLdDiskCachePolicy);
    v.cachePolicy = get(configdata::kLdDefaultCachePolicy);
    v.currentCachePolicy = v.cachePolicy;
    // The value 15 is kept as the hidden flag, not as a policy: 15 gives hidden with accessPolicy
    // 0, while 2 gives a visible drive with accessPolicy 2.
    const std::uint8_t access = get(configdata::kLdAccessPolicy);
    v.hidden = access == kHiddenAccess;
    v.accessPolicy = v.hidden ? 0 : access;
    v.initState = get(configdata::kLdInitState);
    v.secured = get(configdata::kLdEncryption) == kDriveBasedEncryption;
    v.tandrilExclusive = in.get(BitField{at + configdata::kLdTandrilExclusive.offset, 1,
                                         configdata::kLdTandrilExclusive.first, 1}) != 0;
    v.startBlock = in.get(at + configdata::kLdSpans + configdata::kSpanStartBlock.offset, 8);
    v.sscd = get(configdata::kLdIsSscd) == 1;
    v.state = 3;
}

bool repeatsArray(const ConstRecord& in, std::size_t at, bool extended, const DriveGroup& array)
{
    const Field count = extended ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives;
    const std::size_t memberSize = extended ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
    if (in.get(at + count.offset, count.width) != array.members.size()) {
        return false;
    }
    for (std::size_t m = 0; m < array.members.size(); ++m) {
        if (in.get(at + configdata::kArrayMembers + m * memberSize, 2) != array.members[m]) {
            return false;
        }
    }
    return true;
}

bool spanFitsArray(std::uint64_t startBlock, std::uint64_t numBlocks, const DriveGroup& array)
{
    // Subtracting avoids the overflow that startBlock + numBlocks could have, and the first test
    // keeps the subtraction from going below zero. With 1000 blocks per drive, a start of 900
    // allows 100 blocks but not 101.
    return startBlock <= array.blocksPerDrive && numBlocks <= array.blocksPerDrive - startBlock;
}

} // namespace drovexsim
