/*
 * Turns free-space and drive-group URIs from a request into typed ids, and a parsed free space
 * back into a path. The path is rebuilt from the ids and the lowered server id, so the text of the
 * request is not carried over as it came.
 */
#include "plugins/model/FreeSpaceReference.h"

#include "plugins/support/ElementUri.h"
#include "plugins/support/PathValues.h"

#include "utils/StringHelper.h"

namespace plugins {
namespace model {

namespace {

std::string lowered(std::string text)
{
    utils::StringHelper::to_lower(text);
    return text;
}

} // namespace

// Drive group 3 and free space 3074 on controller 0 give
// /servers/S/controllers/0/drivegroups/3/freespaces/3074; the controller's form drops the
// drivegroups part.
std::string FreeSpaceReference::path() const
{
    const std::string controller = std::to_string(controllerId.value());
    const std::string group =
        ofDriveGroup ? "/drivegroups/" + std::to_string(driveGroupId.value()) : std::string();
    return "/servers/" + serverId + "/controllers/" + controller + group + "/freespaces/" +
           std::to_string(freeSpaceId.value());
}

// Use `out` only after true: ofDriveGroup may already be set when a remote server is refused. The
// controller's form leaves driveGroupId as it was, and path() does not read it then.
bool parseFreeSpaceUri(const std::string& uri, const std::string& uriPrefix, FreeSpaceReference& out)
{
    support::ElementUri element;
    if (support::parseElementUri(uri, uriPrefix, support::UriKind::DriveGroupFreeSpace, element)) {
        out.ofDriveGroup = true;
        out.driveGroupId = ids::DriveGroup(element.driveGroupId);
    } else if (support::parseElementUri(uri, uriPrefix, support::UriKind::FreeSpace, element)) {
        out.ofDriveGroup = false;
    } else {
        return false;
    }
    if (support::namesRemoteServer(element.serverId)) {
        return false;
    }
    out.serverId = lowered(element.serverId);
    out.controllerId = ids::Controller(element.controllerId);
    out.freeSpaceId = ids::FreeSpace(element.id);
    return true;
}

bool parseDriveGroupUri(const std::string& uri, const std::string& uriPrefix, std::string& serverId,
                        ids::Controller& controllerId, ids::DriveGroup& driveGroupId)
{
    support::ElementUri element;
    if (!support::parseElementUri(uri, uriPrefix, support::UriKind::DriveGroup, element) ||
        support::namesRemoteServer(element.serverId)) {
        return false;
    }
    serverId = lowered(element.serverId);
    controllerId = ids::Controller(element.controllerId);
    // Here the drive group is the element the URI names, so its number is in `id`, not in
    // `driveGroupId` as for a free space.
    driveGroupId = ids::DriveGroup(element.id);
    return true;
}

} // namespace model
} // namespace plugins
