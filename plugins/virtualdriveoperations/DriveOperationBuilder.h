#pragma once

// The operations of a virtual drive that a drive resource answers as its own
// (an exposed drive's ERASE and INITIALIZATION are its virtual drive's), for
// the resources of other folders: a builder header, the one kind of file of
// a family that another family may include (tests/layers/check-layers.sh).
// Each runs in the frame of its own GET or POST at the URI its target names,
// and answers as that request would: its failures by status, with nothing
// thrown into the caller (the frame's and the descriptors' reads are the
// command table's, which returns statuses, and json::find and
// support/MemberReads.h on the bodies).
//
//     const model::VirtualDriveOperationTarget target = model::virtualDriveOperationTarget(
//         model::VirtualDriveAnswer::EraseDescriptor, host, command, serverId, controllerText, targetId);
//     const Status status = vdops::answerEraseDescriptor(target, request, response);

#include "plugins/model/VirtualDriveOperationAnswers.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace vdops {

// GET .../operations/ERASE, GET .../operations/INITIALIZATION and POST
// .../operations/INITIALIZATION.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerEraseDescriptor(const model::VirtualDriveOperationTarget& target, const json::Object& request,
                      json::Object& response);
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerInitializationDescriptor(const model::VirtualDriveOperationTarget& target, const json::Object& request,
                               json::Object& response);
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerInitialization(const model::VirtualDriveOperationTarget& target, const json::Object& request,
                     json::Object& response);

} // namespace vdops
} // namespace plugins
