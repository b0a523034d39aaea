#pragma once

// The URI of an element that a request body names (a member drive, a spare,
// a drive group, a virtual drive, a free space), read by the rule of the
// request path: after the configured URI prefix, the whole URI is the
// template of the element's kind (names compared without regard to case),
// and every numeric value is read by the RequestTarget, decimal digits only,
// no sign or white space, within its identifier's range. A URI that is
// anything else names no element: it is refused, never cut down to one that
// reads.
//
//     std::uint32_t deviceId = 0;
//     if (!support::readOwnElementUri(uri, support::UriKind::Drive, serverId, controllerId, deviceId)) {
//         return reply.invalidInput(); // the route's own refusal
//     }

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

enum class UriKind {
    Drive,        // /servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}
    DriveGroup,   // /servers/{server_id}/controllers/{controller_id}/driveGroups/{drivegroup_id}
    VirtualDrive, // /servers/{server_id}/controllers/{controller_id}/virtualDrives/{virtualdrive_id}
    FreeSpace,    // /servers/{server_id}/controllers/{controller_id}/freeSpaces/{freespace_id}
    DriveGroupFreeSpace, // .../driveGroups/{drivegroup_id}/freeSpaces/{freespace_id}
};

struct ElementUri {
    std::string serverId;           // as the URI writes it
    std::uint32_t controllerId = 0; // a controller index
    std::uint32_t driveGroupId = 0; // of a drive group and a drive group's free space
    std::uint32_t id = 0;           // the element's own: device, drive group, target or free space
};

// False unless `uri` is `prefix` (letter case aside) and then the template
// of `kind`, with a server id that is not empty and every numeric value in
// range.
HUBREX_EXPORT bool parseElementUri(const std::string& uri, const std::string& prefix, UriKind kind,
                                   ElementUri& out);

// The same for an element of the request's own server and controller: the
// URI's server is the request's (`serverId` as its path names it, letter
// case aside), or both name this server ("0" or its own identifier), and its
// controller is `controllerId`. The element's id; false, with `id`
// untouched, for anything else.
HUBREX_EXPORT bool readOwnElementUri(const std::string& uri, const std::string& prefix, UriKind kind,
                                     const std::string& serverId, std::uint32_t controllerId,
                                     std::uint32_t& id);
// Under the configured URI prefix.
HUBREX_EXPORT bool readOwnElementUri(const std::string& uri, UriKind kind, const std::string& serverId,
                                     std::uint32_t controllerId, std::uint32_t& id);

} // namespace support
} // namespace plugins
