#pragma once

// The operations a drive's health issues recommend, each descriptor built by
// the call its own GET .../physicalDevices/{physical_device_id}/operations/<NAME>
// runs (DriveDescriptors.h): the row of the drive plugin's table that the
// operation's path names decides the caller's access as the request core
// would, the opening reads the path's values, and the descriptor's body
// answers; its "value" is the descriptor, null when it answers none or when
// the path names no drive operation. No request is made.

#include "plugins/framework/BasePlugin.h"
#include "plugins/support/RecommendedOperations.h"

#include "json/Elements.h"

#include "hubrex_export.h"

namespace plugins {
namespace physicaldisk {

class HUBREX_EXPORT RecommendedDriveOperations final : public support::RecommendedOperations {
public:
    // For the request `plugin` answers: its session and URI prefix.
    explicit RecommendedDriveOperations(const BasePlugin& plugin) : m_plugin(plugin) {}
    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override;

private:
    const BasePlugin& m_plugin;
};

} // namespace physicaldisk
} // namespace plugins
