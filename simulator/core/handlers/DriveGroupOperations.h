#pragma once

// The end of a reconstruction: the new level and drives of the drive group
// (DriveGroupOperationHandlers.cpp).

#include "simulator/core/CommandTable.h"
#include "simulator/core/Model.h"

namespace drovexsim {

// Applies the level and the added or removed drives that the reconstruction
// record asked for, and raises the configuration change.
void finishReconstruction(Controller& c, EventSink& events, VirtualDrive& v);

} // namespace drovexsim
