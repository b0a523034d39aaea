#pragma once

// The builders of other families that the virtual-drive plugins call, handed
// to their proxies by plugins/BuiltinPlugins.cpp (a test's proxy passes
// stand-ins; plugins/framework/BuilderPassingProxy.h): the drive family
// includes this one's builders, so this one cannot include the drive
// family's.

#include "plugins/support/RecommendedOperations.h"

namespace plugins {

struct VirtualDriveBuilders {
    // The recommended operations that the health issues of the virtual
    // drives and their member drives name, each built by the call its own
    // GET runs: the drive family's source, which asks a drive's operation of
    // the drive family and a virtual drive's of the virtual-drive operations
    // (plugins/physicaldisk/RecommendedGroupOperationsBuilder.h).
    // Without one handed over, none is recommended (never a null maker).
    support::RecommendedOperationsMaker recommendedOperations = &support::noRecommendedOperations;
};

} // namespace plugins
