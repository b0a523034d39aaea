#pragma once

// Events whose argument union starts with a physical-drive argument carry
// the drive's device id, its enclosure index and its slot, as a controller
// writes them; an event built from a device id alone gets the other two from
// the drive's place in the model.

#include "simulator/core/Model.h"

#include "controllerlib/RecordAccess.h"

#include <cstdint>

namespace drovexsim {

// True for the argument kinds whose union begins with a drive argument.
bool startsWithDriveArgument(std::uint8_t argKind);

// Writes the enclosure index (the low byte of the drive's enclosure device
// id, 0xFF in none) and the slot of drive `deviceId` after its id at U+0;
// leaves them 0 for a drive the controller lacks.
void fillDriveArgument(const Controller& c, std::uint16_t deviceId, const drovex::MutableRecord& args);

} // namespace drovexsim
