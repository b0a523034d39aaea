#pragma once

// The properties part of a logical drive's record (its first 32 bytes) as a
// properties write sends it (0x03040000, or 3/2 of the library): the name,
// the default cache, access and disk-cache policies, the
// background-initialisation setting and the cluster, snapshot and emulation
// bits of byte 25.

#include "simulator/core/Model.h"

#include "controllerlib/RecordAccess.h"

namespace drovexsim {

// Takes every property of `properties` into the drive.
void applyLdProperties(VirtualDrive& v, const drovex::ConstRecord& properties);

} // namespace drovexsim
