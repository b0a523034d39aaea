/*
 * Reads element URIs back into their ids. A URI must start with the given prefix, and the rest is
 * matched segment by segment against the path template of the expected kind. The ids found are
 * range-checked before they are handed out. readOwnElementUri builds on parseElementUri and
 * accepts an element only when it belongs to the request's own controller and server.
 */
#include "plugins/support/ElementUri.h"

#include "plugins/framework/RequestTarget.h"
#include "plugins/support/PathValues.h"

#include "http/RestApi.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"

namespace plugins {
namespace support {

namespace {

// The templates are split once, on the first call, and the returned reference stays valid because
// they are static.
const http::RestApi::Segments& templateOf(UriKind kind)
{
    static const std::string controller = "/servers/{server_id}/controllers/{controller_id}";
    static const http::RestApi::Segments drive =
        http::RestApi::splitSegments(controller + "/physicalDevices/{physical_device_id}");
    static const http::RestApi::Segments driveGroup =
        http::RestApi::splitSegments(controller + "/driveGroups/{drivegroup_id}");
    static const http::RestApi::Segments virtualDrive =
        http::RestApi::splitSegments(controller + "/virtualDrives/{virtualdrive_id}");
    static const http::RestApi::Segments freeSpace =
        http::RestApi::splitSegments(controller + "/freeSpaces/{freespace_id}");
    static const http::RestApi::Segments groupFreeSpace =
        http::RestApi::splitSegments(controller + "/driveGroups/{drivegroup_id}/freeSpaces/{freespace_id}");
    switch (kind) {
    case UriKind::Drive:
        return drive;
    case UriKind::DriveGroup:
        return driveGroup;
    case UriKind::VirtualDrive:
        return virtualDrive;
    case UriKind::FreeSpace:
        return freeSpace;
    case UriKind::DriveGroupFreeSpace:
        // Leaves the switch for the return below it, which gives the function a result on every
        // path.
        break;
    }
    return groupFreeSpace;
}

// The braced name of the element's own id in the template of `kind`.
PathValue idOf(UriKind kind)
{
    switch (kind) {
    case UriKind::Drive:
        return PathValue::PhysicalDevice;
    case UriKind::DriveGroup:
        return PathValue::DriveGroup;
    case UriKind::VirtualDrive:
        return PathValue::VirtualDrive;
    case UriKind::FreeSpace:
    // Both free-space templates end in the same braced name, so the two kinds share one id.
    case UriKind::DriveGroupFreeSpace:
        break;
    }
    return PathValue::FreeSpace;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() &&
           utils::StringHelper::compare_ignore_case(text.substr(0, prefix.size()), prefix);
}

} // namespace

bool parseElementUri(const std::string& uri, const std::string& prefix, UriKind kind, ElementUri& out)
{
    if (!startsWithIgnoringCase(uri, prefix)) {
        return false;
    }
    http::RestApi::ParameterMap values;
    // With prefix "/api", the URI "/api/servers/1/controllers/2/driveGroups/3" is matched from
    // "/servers" on and gives server "1", controller 2 and id 3.
    if (http::RestApi::matchSegments(templateOf(kind),
                                     http::RestApi::splitSegments(uri.substr(prefix.size())),
                                     &values) != http::RestApi::Match::EQUAL) {
        return false;
    }
    const RequestTarget target(values);
    const ControllerId& controller = target.controller();
    const PathId& element = target.id(idOf(kind));
    // The drive group is a second id just in this kind's template; for UriKind::DriveGroup it is
    // the element itself and is checked as such.
    const bool ofDriveGroup = kind == UriKind::DriveGroupFreeSpace;
    const DriveGroupId& driveGroup = target.driveGroup();
    if (target.serverId().empty() || !controller.inRange() || !element.inRange() ||
        (ofDriveGroup && !driveGroup.inRange())) {
        return false;
    }
    // Written after all checks have passed, so a false result leaves `out` as it was.
    out.serverId = target.serverId();
    out.controllerId = controller.value();
    out.driveGroupId = driveGroup.value();
    out.id = element.value();
    return true;
}

bool readOwnElementUri(const std::string& uri, const std::string& prefix, UriKind kind,
                       const std::string& serverId, std::uint32_t controllerId, std::uint32_t& id)
{
    ElementUri element;
    // The controller is compared by number, and `id` keeps its old value on each path that returns
    // false.
    if (!parseElementUri(uri, prefix, kind, element) || element.controllerId != controllerId) {
        return false;
    }
    // The request's server by its name, or this server by either of its names.
    const bool sameServer = utils::StringHelper::compare_ignore_case(element.serverId, serverId) ||
                            (!namesRemoteServer(element.serverId) && !namesRemoteServer(serverId));
    if (!sameServer) {
        return false;
    }
    id = element.id;
    return true;
}

// The same check with the configured URI prefix, for callers that have no prefix of their own.
bool readOwnElementUri(const std::string& uri, UriKind kind, const std::string& serverId,
                       std::uint32_t controllerId, std::uint32_t& id)
{
    return readOwnElementUri(uri, utils::Preferences::get_instance()->get_uri_prefix(), kind, serverId,
                             controllerId, id);
}

} // namespace support
} // namespace plugins
