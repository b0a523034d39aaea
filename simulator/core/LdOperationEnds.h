#pragma once

// What the end of a virtual drive's background operation leaves behind: an
// erase started with delete-after-erase removes the drive (its drive group
// stays), and a reconstruction that expands the drive grows it by its
// percentage of the drive group's free space.

#include "simulator/core/CommandTable.h"
#include "simulator/core/Model.h"
#include "simulator/core/Operations.h"

#include <cstdint>

namespace drovexsim {

// Notes on the drive what its erase or reconstruction start asked for.
void noteEraseStart(VirtualDrive& v, bool deleteAfterErase);
void noteExpansionStart(VirtualDrive& v, std::uint8_t percentage);

// The completed operation's end; returns true when the drive is to be
// removed (the caller removes it once it no longer walks the drives).
bool finishLdOperation(Controller& c, VirtualDrive& v, LdOp op);

// Removes the drive and raises 139 "Logical drive deleted".
void removeVirtualDrive(Controller& c, EventSink& events, std::uint8_t targetId);

} // namespace drovexsim
