#pragma once

// The steps of POST .../virtualdrives/{virtualdrive_id}/operations/INITIALIZATION
// after its frame (VirtualDriveFrame.h), which the route and the drive
// resources' call of it (DriveOperationBuilder.h) run.

#include "plugins/support/Reply.h"
#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "json/Object.h"

namespace plugins {
namespace vdops {

// The body `request` is checked against the contract the row of `params`
// declares, once the virtual drive has answered for itself.
Status initialization(const VirtualDriveRequest& r, support::Reply& reply, const json::Object& request,
                      const RequestTarget& params, const http::HTTPCommand& command);

} // namespace vdops
} // namespace plugins
