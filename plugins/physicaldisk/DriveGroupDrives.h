#pragma once

// GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/physicaldevices:
// the drives of one drive group, each as its full drive document, in span
// order; also answered by a call where a drive operation reads a group's drives.

#include "plugins/framework/RequestTarget.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {

class BasePlugin;

namespace physicaldisk {

// The device ids of drive group `groupId` ("3", or "f0" for a foreign one)
// in the array scan `scan`, span by span, empty slots left out; false when
// the scan lists no such group.
HUBREX_EXPORT bool groupDrives(const json::Object& scan, const std::string& groupId,
                               std::vector<std::uint16_t>& deviceIds);

// The list for the path values `params` into `response` (empty at first),
// for the request `command` of `plugin` (its session; the drive documents'
// own reads are made from the plugin's request); its status. What it lets
// escape is the caller's.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ driveGroupDrives(const BasePlugin& plugin,
                                                              http::HTTPCommand& command,
                                                              const RequestTarget& params,
                                                              json::Object& response);

} // namespace physicaldisk
} // namespace plugins
