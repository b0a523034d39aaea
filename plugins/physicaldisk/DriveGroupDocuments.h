#pragma once

// The documents of a drive's controller's drive groups that a dedicated
// spare is chosen by (DedicatedSpareRules.h), each answered by a call as its
// own request answers it: a group's document (plugins/model/DriveGroupResource.h),
// its virtual drives (the drive request's DriveNeighbours.h), its drives
// (DriveGroupDrives.h) and the array scan (plugins/model/DriveGroupReads.h).

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/physicaldisk/DedicatedSpareRules.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/support/RecommendedOperations.h"

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plugins {

class BasePlugin;

namespace physicaldisk {

class HUBREX_EXPORT DriveGroupDocuments : public GroupDocuments {
public:
    // For the opened drive request `drive` of `plugin`.
    DriveGroupDocuments(const BasePlugin& plugin, const DriveRequest& drive);

    // Whether the document of drive group `group` answers 200.
    bool answers(std::uint32_t group) const;

    std::vector<std::uint8_t> virtualDrives(std::uint32_t group) const override;
    std::vector<std::uint16_t> drives(std::uint32_t group) const override;
    model::ArrayHelperAnswer arrayHelper() const override;

private:
    const BasePlugin& m_plugin;
    const DriveRequest& m_drive;
    const std::unique_ptr<support::RecommendedOperations> m_operations;
    const ControllerId m_controller;
};

} // namespace physicaldisk
} // namespace plugins
