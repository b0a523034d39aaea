#pragma once

// The operations of a virtual drive that another resource answers as its
// own, handed over to plugins/model/VirtualDriveOperationAnswers.h when this
// plugin's proxy is made: each runs in the frame of its own GET or POST
// (VirtualDriveFrame.h) at the URI the caller names.

#include "plugins/support/Reply.h"
#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "json/Object.h"

namespace plugins {
namespace vdops {

// The steps of POST .../operations/INITIALIZATION after the frame.
Status initialization(const VirtualDriveRequest& r, support::Reply& reply, const json::Object& request);

// Hands the builders over to the model.
void handOverDriveOperationAnswers();

} // namespace vdops
} // namespace plugins
