#pragma once

// The records of new virtual drives on a hole of an existing drive group,
// shared by the two creations on free space (the older resource's and the
// virtual-drive creation's): the group's first logical drive gives the
// level and qualifier, its first array the drives per span and the holes;
// the first drive takes the first hole it fits (else the last), the total
// requested size must fit that hole, and the configuration to add holds
// array copies and the new logical-drive records. Where the two differ
// comes in as FreeHoleRules; what went wrong comes back as an outcome that
// each caller answers in its own way.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/ArrayExtents.h"
#include "plugins/model/ControllerReads.h"
#include "plugins/model/FreeHoleTarget.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/model/VirtualDriveLayout.h"
#include "plugins/support/ConfigDataView.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plugins {
namespace model {

struct FreeHoleRules {
    // A group without a logical drive takes its level from the scan's level
    // text (else it is refused as NoVirtualDrive).
    bool levelFromScanText = false;
    // Every array record of the configuration goes out again (else the
    // group's own, in span order).
    bool repeatAllArrays = false;
    // Sizes and the stripe rounding count blocks of the block size of the
    // group's first drive (else 512-byte blocks).
    bool blockSizeOfFirstDrive = false;
    model::BlockFormula formula = model::BlockFormula::FreeHole;
    model::PolicyRules policies;
    // How the holes of the group's first array are found.
    ExtentRules holes = RaidUtility::freeSpaceRules();
};

enum class FreeHoleOutcome {
    Built,
    NoVirtualDrive, // the group carries no logical drive
    NoArray,        // no array record has the reference of the group's first span
    Refused,        // a drive the records cannot hold; `refusal` says why
    NoHole,         // the group's array has no hole, or no drive is asked for
    TooLarge,       // the total requested size does not fit the chosen hole; `refusal` gives both sizes
    UnknownName,    // the vocabulary does not hold a policy name of a drive
};

struct FreeHoleRecords {
    FreeHoleOutcome outcome = FreeHoleOutcome::Built;
    std::string refusal;
    std::vector<std::uint8_t> buffer; // the configuration to add when Built
};

// Whether the "virtualDrives" of a request element keep to the kinds and
// ranges of a creation's new drives (model::creationElementKinds): a
// name, size or stripe of another kind refuses the element before anything
// is read or sent, rather than becoming an empty name or a zero.
HUBREX_EXPORT bool holeDrivesKeepTheirKinds(const json::UnknownElement& element);

// The "virtualDrives" of a request element, the disk-cache policy and the
// cluster access read from where a creation on a hole keeps them;
// std::nullopt for a cluster access the vocabulary does not hold.
HUBREX_EXPORT std::optional<std::vector<model::VirtualDriveSpec>>
readHoleDrives(const json::UnknownElement& element);

// The level code the size arithmetic takes for a group whose first logical
// drive has `primary` over `spans` spans (10, 50, 60 for spanned mirrors
// and parity levels).
HUBREX_EXPORT std::uint8_t levelCodeOf(std::uint8_t primary, std::size_t spans);

// 1 when a logical drive whose first span is on array `firstRef` is
// encrypted, else 0.
HUBREX_EXPORT std::uint8_t encryptionTypeOf(const support::ConfigDataView& config, ids::Array first);

// The hole the first drive of `firstBlocks` per member drive goes to: hole
// 0 when it fits there, else the first one it fits, else the last.
HUBREX_EXPORT std::uint16_t chooseHole(const std::vector<std::uint64_t>& holeSizes,
                                       std::uint64_t firstBlocks);

// Builds the configuration that adds `drives` on the group (its spans'
// array references must not be empty). Reads the target ids in use (slot
// 107) and, by the rules, the first drive's block size (slot 65).
HUBREX_EXPORT FreeHoleRecords buildFreeHoleRecords(const ControllerReads& reads,
                                                   const support::ConfigDataView& config,
                                                   const ScannedDriveGroup& group,
                                                   const std::vector<model::VirtualDriveSpec>& drives,
                                                   const FreeHoleRules& rules);

} // namespace model
} // namespace plugins
