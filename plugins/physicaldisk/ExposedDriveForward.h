#pragma once

// The operations of an exposed drive (erase, initialization) are served by
// the single-drive virtual drive that exposes it: its operation is answered
// by a call of its builder (DriveNeighbours.h) and, for a
// descriptor, told as the drive's own.

#include "plugins/model/VirtualDriveOperationAnswers.h"
#include "plugins/physicaldisk/DriveOperation.h"

#include "hubrex_export.h"

namespace plugins {
namespace physicaldisk {

// What `answer` of virtual drive `targetId` answers into `response`, for the
// drive's request, with the virtual drive's own URI
// (.../virtualDrives/<targetId>/operations/<TYPE>) in its failures.
HUBREX_EXPORT support::Reply::Status
answerThroughVirtualDrive(const DriveRequest& drive, ids::Target targetId, model::VirtualDriveAnswer answer,
                          const json::Object& request, json::Object& response);

// The virtual drive's `descriptor` into `response`; on 200 "value"."self"."uri"
// becomes the request URI and "value"."upon" the drive. Any other status is
// the answer, the response as the virtual drive's operation wrote it.
HUBREX_EXPORT support::Reply::Status forwardDescriptor(const DriveRequest& drive, ids::Target targetId,
                                                       model::VirtualDriveAnswer descriptor,
                                                       const json::Object& request, json::Object& response);

} // namespace physicaldisk
} // namespace plugins
