#pragma once

// The free space a creation on a free hole names: its URI from the request,
// parsed against the free-space templates (a drive group's free space,
// .../drivegroups/{drivegroup_id}/freespaces/{freespace_id}, or a
// controller's, .../freespaces/{freespace_id}) under the URI prefix, never
// run as given.

#include "plugins/framework/ElementIds.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace model {

struct HUBREX_EXPORT FreeSpaceReference {
    std::string serverId;
    ids::Controller controllerId;
    bool ofDriveGroup = false; // the drive group's form (else the controller's)
    ids::DriveGroup driveGroupId;
    ids::FreeSpace freeSpaceId;
    // The path of the free space (without the URI prefix), built from the parsed ids.
    std::string path() const;
};

// False when the URI is none of the two forms, its ids are not decimal,
// or it names a server other than this one.
HUBREX_EXPORT bool parseFreeSpaceUri(const std::string& uri, const std::string& uriPrefix,
                                     FreeSpaceReference& out);

// A drive group's URI (under the prefix) in the form
// /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id};
// false otherwise.
HUBREX_EXPORT bool parseDriveGroupUri(const std::string& uri, const std::string& uriPrefix,
                                      std::string& serverId, ids::Controller& controllerId,
                                      ids::DriveGroup& driveGroupId);

} // namespace model
} // namespace plugins
