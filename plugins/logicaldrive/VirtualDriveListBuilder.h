#pragma once

// The virtual-drive lists of a controller and of a drive group, as GET
// /servers/{server_id}/controllers/{controller_id}/virtualdrives and
// .../drivegroups/{drivegroup_id}/virtualdrives list them, for the
// resources of other folders that build on them (a controller's
// configuration summary, a drive group's members list and operations, a
// drive's SPARE): a builder header, the one kind of file of a family that
// another family may include (tests/layers/check-layers.sh).
//
//     const model::ListedVirtualDrives list =
//         logicaldrive::listGroupVirtualDrives(*this, {serverId, controller, groupText, session,
//                                                      &physicaldisk::recommendedGroupOperations});
//     if (!list.listed()) { response = list.failure; return list.status; }
//     for (const model::ListedVirtualDrive& drive : list.drives) { ... drive.targetId, drive.entry ... }

#include "plugins/model/ControllerVirtualDriveList.h"
#include "plugins/model/DriveGroupVirtualDriveList.h"
#include "plugins/model/ListedVirtualDrives.h"
#include "plugins/model/OperationTarget.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {

class BasePlugin;

namespace logicaldrive {

// The virtual drives of the controller of `target`, on the list's URI it names.
HUBREX_EXPORT model::ListedVirtualDrives listControllerVirtualDrives(const BasePlugin& plugin,
                                                                     model::ControllerListTarget target);
// The virtual drives of the drive group of `query`, as its list's GET on
// <prefix>/servers/<server>/controllers/<controller>/drivegroups/<group>/virtualdrives
// gives them (the URI its failures name).
HUBREX_EXPORT model::ListedVirtualDrives listGroupVirtualDrives(const BasePlugin& plugin,
                                                                const model::GroupQuery& query);

// The target id of the first virtual drive of the drive group of `target`,
// its controller read as the request core reads it for the group's path.
// False when the list fails or is empty: such a drive group is not acted on.
// The list's documents take the operations their health issues recommend
// from `recommendedOperations`, as a query's do.
HUBREX_EXPORT bool firstVirtualDrive(const BasePlugin& plugin,
                                     support::RecommendedOperationsMaker recommendedOperations,
                                     const model::OperationTarget& target, std::uint8_t& targetId);

} // namespace logicaldrive
} // namespace plugins
