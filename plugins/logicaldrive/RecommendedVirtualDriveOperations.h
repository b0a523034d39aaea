#pragma once

// The operations that the health issues of a virtual drive (or a drive
// group's document) recommend, for this folder's resources: a virtual
// drive's by the call its own GET runs
// (plugins/virtualdriveoperations/RecommendedVirtualDriveOperationsBuilder.h);
// a drive's are asked of its route (support::OperationsOfTheirRoutes), as the
// drive family includes this one's builders and so cannot be included here
// (the layer check reports the cycle). An element of another kind reads
// null.

#include "plugins/support/ChildRequest.h"
#include "plugins/support/OperationsByElementKind.h"
#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {

class BasePlugin;

namespace vdrive {

class HUBREX_EXPORT RecommendedVirtualDriveOperations final : public support::RecommendedOperations {
public:
    // For the request `plugin` answers: its session and URI prefix.
    explicit RecommendedVirtualDriveOperations(const BasePlugin& plugin);
    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override;

private:
    const std::unique_ptr<support::RecommendedOperations> m_virtualDrives;
    const support::OperationsOfTheirRoutes m_drives;
    const support::OperationsByElementKind m_byKind;
};

} // namespace vdrive
} // namespace plugins
