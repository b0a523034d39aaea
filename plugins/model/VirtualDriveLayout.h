#pragma once

// The layout of new virtual drives on the spans of a drive group, shared by
// the drive-group creation and the creation on a free hole: each drive's
// target id, its blocks per member drive (one of two block formulas), its
// stripe and spans one after another from a first block, its level,
// qualifier and policy codes. What the two creations do differently comes
// in as LayoutParameters; bad requests are refused by checkVirtualDrives
// before any record is written.

#include "plugins/model/NewConfiguration.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plugins {
namespace model {

// One element of the request's virtual-drive list, as read (absent
// members read empty; a size value that is no number reads as NaN).
struct VirtualDriveSpec {
    std::string name;
    double sizeValue = 0;
    std::string sizeUnit;
    // "stripeSize" given: it must then name a stripe, a whole value and a
    // unit (a value that is no whole number of 1 to 65535 reads as 0).
    bool stripeGiven = false;
    std::uint16_t stripeValue = 0;
    std::string stripeUnit;
    std::string accessPolicy;
    std::string readPolicy;
    std::string writePolicy;
    std::string ioCachePolicy;
    std::string diskCachePolicy;
    std::string initialization;
    bool exclusive = false;
};
// The members of one element; `diskCachePolicy` where the request keeps it.
HUBREX_EXPORT VirtualDriveSpec readVirtualDriveSpec(const json::UnknownElement& element,
                                                    const std::string& diskCachePolicy);

// How a code the request gives is turned into the record's, where the two
// creations differ.
struct PolicyRules {
    // The controller's defaults (manufacturing defaults) for a code the
    // request does not give; all 0 for the creation on a free hole.
    std::uint8_t defaultStripeCode = 0;
    std::uint8_t defaultReadPolicy = 0;
    std::uint8_t defaultWritePolicy = 0;
    std::uint8_t defaultIoPolicy = 0;
    bool forceWriteBack = false;
    // No stripe unit: the default stripe code (else the vocabulary's code for none).
    bool defaultStripeWithoutUnit = true;
    // An empty disk-cache name: the vocabulary's default (2) or 0.
    bool emptyDiskCacheIsUnchanged = false;
};

enum class BlockFormula {
    NewDriveGroup,      // getBlocksPerDrive, then divided by the span count
    FreeHole,           // divided by the span count, then processSizeForRaidLevel
    ExistingDriveGroup, // divided by the span count, then getBlocksPerDrive
};

struct LayoutParameters {
    std::vector<std::uint16_t> arrayRefs; // one per span
    std::uint8_t raidLevel = 0;           // the request's level code
    std::uint16_t drivesPerSpan = 0;
    std::uint16_t blockSize = 0; // for the size conversion; 0: 512-byte blocks
    std::uint64_t firstStartBlock = 0;
    BlockFormula formula = BlockFormula::NewDriveGroup;
    std::string generation;
    std::uint8_t encryptionType = 0;
    std::uint8_t piType = 0; // protection information type of every drive
    PolicyRules policies;
    // A stripe of 2^code blocks of 512 bytes, or 2^code / (blockSize / 1024)
    // larger blocks (else 2^code blocks whatever their size).
    bool stripeInBlocksOfSize = false;
    // What the stripe rounding takes off every drive goes to the last one
    // (else it stays unused).
    bool lastDriveTakesRemainders = false;
};

// Blocks per member drive of a drive of `blocks` (the two formulas; they
// differ for RAID 1E of an odd count).
HUBREX_EXPORT std::uint64_t getBlocksPerDrive(std::uint64_t blocks, std::uint8_t level, std::uint16_t drives,
                                              const std::string& generation);
HUBREX_EXPORT std::uint64_t processSizeForRaidLevel(std::uint64_t blocks, std::uint8_t level,
                                                    std::uint16_t drives);

// The level a drive is recorded with: 10, 50, 60 become 1, 5, 6 and 23
// becomes 17.
HUBREX_EXPORT std::uint8_t recordedLevel(std::uint8_t level);

// The refusal of checkVirtualDrives for more drives than free target ids.
inline constexpr const char* NO_FREE_TARGET_ID = "Error. Maximum volume already configured";

// The refusal of checkVirtualDrives for a name holding a NUL, CR or LF.
inline constexpr const char* INVALID_NAME = "Error. A name holds a NUL, CR or LF character";

// The refusal of checkNewGroupVirtualDrives for an empty list: new arrays
// without a virtual drive would hold their drives where no list shows them.
inline constexpr const char* NO_VIRTUAL_DRIVE = "Error. No virtual drive to create";

// "" when the drives can be laid out, else why not (each refusal before a
// record is written): a name over 15 characters or holding a NUL, CR or LF
// (INVALID_NAME), a size the conversion refuses (unit, value, block size),
// a stripe given without a whole value or a unit, a stripe of 0 KB, drive counts that
// the size arithmetic cannot take, RAID 1 over an odd count above 2, more
// spans than a record holds, more drives than free target ids
// (NO_FREE_TARGET_ID), a stripe of no whole block.
HUBREX_EXPORT std::string checkVirtualDrives(const std::vector<VirtualDriveSpec>& drives,
                                             const LayoutParameters& parameters, TargetIdTable targetIds,
                                             const std::vector<std::uint8_t>& usedIds);

// The same for the virtual drives of a new drive group, which must have one
// at least (NO_VIRTUAL_DRIVE).
HUBREX_EXPORT std::string checkNewGroupVirtualDrives(const std::vector<VirtualDriveSpec>& drives,
                                                     const LayoutParameters& parameters,
                                                     TargetIdTable targetIds,
                                                     const std::vector<std::uint8_t>& usedIds);

// The records' fields, drive after drive from `firstStartBlock`;
// std::nullopt when the vocabulary does not hold a policy name of a drive.
HUBREX_EXPORT std::optional<std::vector<LogicalDriveLayout>>
layoutVirtualDrives(const std::vector<VirtualDriveSpec>& drives, const LayoutParameters& parameters,
                    TargetIdTable& targetIds, const std::vector<std::uint8_t>& usedIds);

// Blocks of one drive on each member drive before the stripe rounding.
HUBREX_EXPORT std::uint64_t blocksPerMemberDrive(const VirtualDriveSpec& drive,
                                                 const LayoutParameters& parameters);

// The size of a drive in blocks; false when the conversion refuses it.
HUBREX_EXPORT bool sizeInBlocks(const VirtualDriveSpec& drive, std::uint16_t blockSize,
                                std::uint64_t& blocks);

} // namespace model
} // namespace plugins
