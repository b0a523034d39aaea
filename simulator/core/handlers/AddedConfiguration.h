#pragma once

// What the controller keeps of a logical-drive record that
// addConfigurationData brings: its policies, stripe, qualifier, first
// block and flags (the SSD-cache flag among them), so that the drive's
// records read back as they were sent.

#include "simulator/core/Model.h"

#include "controllerlib/RecordAccess.h"

#include <cstddef>

namespace drovexsim {

// Record at `at` of `in` into the new drive `v`.
void takeAddedRecordFields(const drovex::ConstRecord& in, std::size_t at, VirtualDrive& v);

// The array record at `at` names the drives of the existing `array` in
// its order (a creation on a free hole repeats the array it adds to).
bool repeatsArray(const drovex::ConstRecord& in, std::size_t at, bool extended, const DriveGroup& array);

// The span fits its array: it ends within the array's blocks per drive.
bool spanFitsArray(std::uint64_t startBlock, std::uint64_t numBlocks, const DriveGroup& array);

} // namespace drovexsim
