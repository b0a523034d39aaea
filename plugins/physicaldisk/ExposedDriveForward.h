#pragma once

// The operations of an exposed drive (erase, initialization) are served by
// the single-drive virtual drive that exposes it: its descriptor is read in
// process and told as the drive's own.

#include "plugins/physicaldisk/DriveOperation.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

class BasePlugin;

namespace physicaldisk {

// GET .../virtualDrives/<targetId>/operations/<operation> into `response`;
// on 200 "value"."self"."uri" becomes the request URI and "value"."upon"
// the drive. Any other status is the answer, the response as the child
// wrote it.
HUBREX_EXPORT support::Reply::Status forwardDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                                       int targetId, const std::string& operation,
                                                       const json::Object& request, json::Object& response);

} // namespace physicaldisk
} // namespace plugins
