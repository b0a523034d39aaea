// The layout of new virtual drives on the spans of a drive group.
#include "plugins/model/VirtualDriveLayout.h"

#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/support/MemberReads.h"

#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace plugins {
namespace model {

namespace {

// Also the value pickFreeTargetId gives back when no id is free, as checkVirtualDrives tests.
constexpr std::uint16_t TARGET_ID_LIMIT = 255;
const char* const MAPPER_GENERATION = "BK";

bool isLevel(std::uint8_t level, std::initializer_list<std::uint8_t> levels)
{
    for (std::uint8_t l : levels) {
        if (level == l) {
            return true;
        }
    }
    return false;
}

std::uint64_t divided(std::uint64_t blocks, std::uint64_t divisor)
{
    return divisor == 0 ? 0 : blocks / divisor;
}

// The share of each member drive; `mirrored` is what the formula gives
// RAID 1E (the one level where the two formulas differ). No division by 0.
// Blocks, level and drives of one virtual drive.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::uint64_t blocksOnEachDrive(std::uint64_t blocks, std::uint8_t level, std::uint16_t drives,
                                std::uint64_t mirrored)
{
    // Level 5 gives up one drive's worth of blocks to parity and level 6 two: 1000 blocks over 5
    // drives give 250 each at level 5 and 333 at level 6. The guards come before the subtraction
    // because it is unsigned and would wrap below 0; a difference of exactly 0 is left to divided.
    switch (level) {
    case 0:
    case 23:
        return divided(blocks, drives);
    case 5:
    case 50:
        return drives < 1 ? 0 : divided(blocks, drives - 1u);
    case 6:
    case 60:
        return drives < 2 ? 0 : divided(blocks, drives - 2u);
    case 17:
        return mirrored;
    default:
        return blocks;
    }
}

std::uint8_t keptOr(std::uint8_t code, std::initializer_list<std::uint8_t> kept, std::uint8_t otherwise)
{
    return isLevel(code, kept) ? code : otherwise;
}

std::string upperTrimmed(std::string text)
{
    utils::StringHelper::to_upper(text);
    utils::StringHelper::trim(text);
    return text;
}

// The primary level a drive of `level` (as recordedLevel gives it) over
// `drives` per span is recorded with.
std::uint8_t primaryLevel(std::uint8_t mapped, std::uint16_t drives)
{
    return mapped == 1 && drives > 2 ? 17 : mapped;
}

std::uint8_t stripeCodeOf(const VirtualDriveSpec& drive, const PolicyRules& rules)
{
    if (drive.stripeUnit.empty() && rules.defaultStripeWithoutUnit) {
        return rules.defaultStripeCode;
    }
    std::string unit = drive.stripeUnit;
    return VirtualDrivePropertyMapper::getStripeSizeCode(drive.stripeValue, unit);
}

// False when the vocabulary does not hold one of the drive's policy names.
bool writePolicies(const VirtualDriveSpec& drive, const PolicyRules& rules, LogicalDriveLayout& out)
{
    const VirtualDrivePropertyMapper mapper(MAPPER_GENERATION);
    // Starts as 0 and not as an empty optional, so that a lookup skipped under the rule passes the
    // test below as a found code.
    std::optional<std::uint8_t> disk = 0;
    if (!(drive.diskCachePolicy.empty() && rules.emptyDiskCacheIsUnchanged)) {
        disk = mapper.findDiskCachePolicyCode(drive.diskCachePolicy);
    }
    const std::optional<std::uint8_t> access = mapper.findAccessPolicyCode(drive.accessPolicy);
    const std::optional<std::uint8_t> read = mapper.findReadPolicyCode(drive.readPolicy);
    const std::optional<std::uint8_t> write = mapper.findWritePolicyCode(drive.writePolicy);
    const std::optional<std::uint8_t> io = mapper.findIOCachePolicyCode(drive.ioCachePolicy);
    const std::optional<std::uint8_t> initialization = mapper.findInitializationCode(drive.initialization);
    if (!disk || !access || !read || !write || !io || !initialization) {
        return false;
    }
    out.diskCachePolicy = keptOr(*disk, {0, 1, 2}, 0);
    out.accessPolicy = keptOr(*access, {0, 2, 3, 15}, 0);
    std::uint8_t writeCode = keptOr(*write, {0, 1, 17}, rules.defaultWritePolicy);
    // Tests the looked-up code and not writeCode, so a 1 that came from defaultWritePolicy is not
    // raised to 17.
    if (*write == 1 && rules.forceWriteBack) {
        writeCode = 17;
    }
    // The kept read, write and I/O codes use separate bits, so they can be joined: 4, 17 and 96
    // give 117.
    out.defaultCachePolicy =
        static_cast<std::uint8_t>(keptOr(*read, {0, 4, 12}, rules.defaultReadPolicy) | writeCode |
                                  keptOr(*io, {0, 96}, rules.defaultIoPolicy));
    out.initState = keptOr(*initialization, {0, 1, 2}, 0);
    return true;
}

// The blocks of a stripe of `code`; 0 when the stripe is no whole block.
std::uint64_t stripeBlocks(std::uint8_t code, const LayoutParameters& p)
{
    // The code is an exponent: 7 means 128. A shift by 64 or more is undefined for this type, so
    // such a code counts as a stripe of 1.
    const std::uint64_t stripe = code < 64 ? std::uint64_t{1} << code : 1;
    if (!p.stripeInBlocksOfSize || p.blockSize == 0 || p.blockSize == 512) {
        return stripe;
    }
    return divided(stripe, p.blockSize / 1024u);
}

// Blocks of one drive on each member drive, before the stripe rounding.
std::uint64_t memberBlocks(std::uint64_t blocks, const LayoutParameters& p)
{
    const std::uint8_t mapped = recordedLevel(p.raidLevel);
    const std::uint64_t spans = p.arrayRefs.size();
    // The formulas differ in when they divide by the spans and in how they round. For level 10
    // with 4 drives in each of 2 spans, 15 blocks give 15 / 4 * 2 / 2 = 3 for a new group, 7 / 4 *
    // 2 = 2 for an existing one and 7 / 2 = 3 for a free hole.
    switch (p.formula) {
    case BlockFormula::NewDriveGroup:
        return divided(getBlocksPerDrive(blocks, mapped, p.drivesPerSpan, p.generation), spans);
    case BlockFormula::ExistingDriveGroup:
        return getBlocksPerDrive(divided(blocks, spans), mapped, p.drivesPerSpan, p.generation);
    case BlockFormula::FreeHole:
        break;
    }
    return processSizeForRaidLevel(divided(blocks, spans), mapped, p.drivesPerSpan);
}

} // namespace

VirtualDriveSpec readVirtualDriveSpec(const json::UnknownElement& element, const std::string& diskCachePolicy)
{
    VirtualDriveSpec drive;
    drive.name = support::textAt(element, "name");
    // A size value that is there but is no number is no size: NaN, which the conversion refuses.
    const json::UnknownElement* size = json::find<json::UnknownElement>(element, "size", "storage", "value");
    // An absent size counts as numeric and goes through numberAt; a value of another JSON type,
    // such as the text "10", becomes NaN.
    const bool numeric = size == nullptr || size->Is<json::Number>() || size->Is<json::UInt64>();
    drive.sizeValue = numeric ? support::numberAt(element, "size", "storage", "value")
                              : std::numeric_limits<double>::quiet_NaN();
    drive.sizeUnit = support::textAt(element, "size", "storage", "unit");
    // Kept apart from the value, since a stripe that is present but unusable must be refused,
    // while an absent one may take the default.
    drive.stripeGiven = json::find<json::UnknownElement>(element, "stripeSize") != nullptr;
    drive.stripeValue = static_cast<std::uint16_t>(
        support::strictWhole(json::find<json::UnknownElement>(element, "stripeSize", "value"), 1, 0xFFFF)
            .orIfAbsent(0));
    drive.stripeUnit = support::textAt(element, "stripeSize", "unit");
    drive.accessPolicy = support::textAt(element, "setting", "accessPolicy");
    drive.readPolicy = support::textAt(element, "setting", "readPolicy");
    drive.writePolicy = support::textAt(element, "setting", "writePolicy");
    drive.ioCachePolicy = support::textAt(element, "setting", "ioCachePolicy");
    drive.initialization = support::textAt(element, "initialization");
    drive.diskCachePolicy = diskCachePolicy;
    return drive;
}

std::uint64_t getBlocksPerDrive(std::uint64_t blocks, std::uint8_t level, std::uint16_t drives,
                                const std::string& generation)
{
    // The even count is required in both cases. Level 1 over 4 drives counts as 17, and since the
    // division comes before the doubling, 10 blocks give 2 * 2 = 4 on each.
    if (((drives > 2 && level == 1) || (generation == "GX3" && level == 10)) && drives % 2 == 0) {
        level = 17;
    }
    return blocksOnEachDrive(blocks, level, drives, divided(blocks, drives) * 2);
}

std::uint64_t processSizeForRaidLevel(std::uint64_t blocks, std::uint8_t level, std::uint16_t drives)
{
    LOG_FUNCTION_ENTRY();
    if (level == 1 && drives > 2 && drives % 2 == 0) {
        level = 17;
    }
    // Halves the drive count instead of doubling the quotient: 10 blocks over 4 drives give 10 / 2
    // = 5, where getBlocksPerDrive gives 4. A single drive makes the divisor 0, which divided
    // turns into a result of 0.
    return blocksOnEachDrive(blocks, level, drives, divided(blocks, drives / 2u));
}

std::uint8_t recordedLevel(std::uint8_t level)
{
    // Levels 10, 50 and 60 become the level of a single span, as the spans are carried by
    // arrayRefs. 23 becomes 17, so code that has to tell these two apart must look at the unmapped
    // level.
    switch (level) {
    case 10:
        return 1;
    case 50:
        return 5;
    case 60:
        return 6;
    case 23:
        return 17;
    default:
        return level;
    }
}

std::uint64_t blocksPerMemberDrive(const VirtualDriveSpec& drive, const LayoutParameters& parameters)
{
    std::uint64_t blocks = 0;
    // The result is not examined: a refused size would leave the largest 64-bit value in blocks,
    // so the size must have passed checkVirtualDrives first.
    sizeInBlocks(drive, parameters.blockSize, blocks);
    return memberBlocks(blocks, parameters);
}

bool sizeInBlocks(const VirtualDriveSpec& drive, std::uint16_t blockSize, std::uint64_t& blocks)
{
    // The conversion's outcome is read from blocks itself: the largest value is put in first, and
    // finding it still there means that nothing was converted.
    constexpr std::uint64_t untouched = std::numeric_limits<std::uint64_t>::max();
    blocks = untouched;
    utils::Conversion::convertSizeToBlocks(blocks, drive.sizeValue, drive.sizeUnit, blockSize);
    return blocks != untouched;
}

std::string checkNewGroupVirtualDrives(const std::vector<VirtualDriveSpec>& drives, const LayoutParameters& p,
                                       TargetIdTable targetIds, const std::vector<std::uint8_t>& usedIds)
{
    return drives.empty() ? NO_VIRTUAL_DRIVE : checkVirtualDrives(drives, p, targetIds, usedIds);
}

// Returns the text of the first failure, or an empty string when all drives pass. The table is a
// copy, so picks made for the check leave the caller's table as it was; layoutVirtualDrives picks
// from that one later.
std::string checkVirtualDrives(const std::vector<VirtualDriveSpec>& drives, const LayoutParameters& p,
                               TargetIdTable targetIds, const std::vector<std::uint8_t>& usedIds)
{
    const std::size_t spans = p.arrayRefs.size();
    const std::uint16_t n = p.drivesPerSpan;
    const std::uint8_t level = recordedLevel(p.raidLevel);
    if (spans == 0 || spans > NewConfiguration::kMaxSpans) {
        return "Error. A drive group has 1 to 8 spans";
    }
    if (n == 0 || n > NewConfiguration::kMaxDrivesPerArray) {
        return "Error. A span has 1 to 32 drives";
    }
    // Levels 50 and 60 are tested as 5 and 6, against the drives of one span. The minimum leaves
    // one drive's worth of data beside the parity.
    if ((level == 5 && n < 2) || (level == 6 && n < 3) || (level == 17 && n < 2)) {
        return "Error. Insufficient drives for the Raid Level";
    }
    // The size functions count level 1 as 17 only for an even number over 2, but primaryLevel
    // records 17 for any number over 2. Refusing 3 drives here keeps size and recorded level in
    // step.
    if (level == 1 && n > 2 && n % 2 != 0) {
        return "Error. RAID 1 takes an even number of drives per span";
    }
    for (const VirtualDriveSpec& drive : drives) {
        if (drive.name.size() > NewConfiguration::kMaxNameLength) {
            return "Character length exceeds allowed limit of 15";
        }
        if (support::holdsLineBreak(drive.name)) {
            // The record's name field would end at a NUL (the name stored
            // cut); a name is one line.
            return INVALID_NAME;
        }
        std::uint64_t blocks = 0;
        if (!sizeInBlocks(drive, p.blockSize, blocks)) {
            return "Error. Invalid virtual drive size";
        }
        // A size too small to give each member drive one stripe (0.0001 GB,
        // 1e-300 GB) is no size: cut to whole stripes it is 0 blocks, which
        // builds the largest drive the space holds. Only a size of 0 asks for that.
        if (drive.sizeValue > 0 &&
            memberBlocks(blocks, p) <
                std::max<std::uint64_t>(stripeBlocks(stripeCodeOf(drive, p.policies), p), 1)) {
            // Level 5 over 4 drives in one span turns 300 blocks into 100 each, short of a
            // 128-block stripe, and ends here. A stripe of 0 counts as 1 in this test and is
            // refused below with its own message.
            return "Error. Invalid virtual drive size";
        }
        // A stripe given, or a unit given, names a stripe: one without a
        // value or a unit, or whose value and unit come to no stripe code
        // (an unknown unit, no power of two), never reads as the default
        // stripe or as code 0.
        if ((drive.stripeGiven || !drive.stripeUnit.empty()) &&
            (drive.stripeUnit.empty() || drive.stripeValue == 0 || upperTrimmed(drive.stripeUnit) == "B" ||
             stripeCodeOf(drive, p.policies) == 0)) {
            return "Error. Invalid stripe size";
        }
        if (stripeBlocks(stripeCodeOf(drive, p.policies), p) == 0) {
            return "Error. Invalid stripe size";
        }
        if (pickFreeTargetId(targetIds, TARGET_ID_LIMIT, usedIds) == TARGET_ID_LIMIT) {
            return NO_FREE_TARGET_ID;
        }
    }
    return std::string();
}

// Lays the drives end to end from firstStartBlock. The list must have passed checkVirtualDrives: a
// target id is stored here without a test for TARGET_ID_LIMIT.
std::optional<std::vector<LogicalDriveLayout>>
layoutVirtualDrives(const std::vector<VirtualDriveSpec>& drives, const LayoutParameters& p,
                    TargetIdTable& targetIds, const std::vector<std::uint8_t>& usedIds)
{
    std::vector<LogicalDriveLayout> layouts;
    std::uint64_t start = p.firstStartBlock;
    std::uint64_t remainders = 0;
    const std::uint8_t mapped = recordedLevel(p.raidLevel);
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const VirtualDriveSpec& drive = drives[i];
        LogicalDriveLayout out;
        out.targetId = static_cast<std::uint8_t>(pickFreeTargetId(targetIds, TARGET_ID_LIMIT, usedIds));
        out.name = drive.name;
        std::uint64_t perDrive = blocksPerMemberDrive(drive, p);
        out.stripeSizeCode = stripeCodeOf(drive, p.policies);
        const std::uint64_t stripe = std::max<std::uint64_t>(stripeBlocks(out.stripeSizeCode, p), 1);
        if (p.lastDriveTakesRemainders) {
            remainders += perDrive % stripe;
            if (i + 1 == drives.size()) {
                perDrive += remainders;
            }
        }
        // Cuts down to whole stripes: 300 blocks with a stripe of 128 become 256.
        perDrive -= perDrive % stripe;
        for (std::uint16_t ref : p.arrayRefs) {
            out.spans.push_back(NewSpan{start, perDrive, ref});
        }
        // Advances once and not once per span, since each span holds the same range on its own
        // array.
        start += perDrive;
        out.primaryRaidLevel = primaryLevel(mapped, p.drivesPerSpan);
        // Level 23 and level 1 over 4 drives are both recorded as 17; the qualifier tells them
        // apart, 1 against 0. So the test is on p.raidLevel, where 23 is still visible.
        out.raidQualifier = (out.primaryRaidLevel == 5 || out.primaryRaidLevel == 6) ? 3
                            : p.raidLevel == 23                                      ? 1
                                                                                     : 0;
        out.encryptionType = p.encryptionType;
        out.piType = p.piType;
        out.exclusive = drive.exclusive;
        out.numDrives = static_cast<std::uint8_t>(p.drivesPerSpan);
        if (!writePolicies(drive, p.policies, out)) {
            // One unknown policy name gives up the whole list, with the layouts already built.
            return std::nullopt;
        }
        layouts.push_back(out);
    }
    return layouts;
}

} // namespace model
} // namespace plugins
