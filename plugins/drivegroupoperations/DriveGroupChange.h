#pragma once

// The steps the transport-ready and hide POSTs share: a full-access
// session, the identifiers, the command table, the controller's capability
// for the change, the drive group (by the low 8 bits of its number) in the
// array scan, and the information record of its first virtual drive.

#include "plugins/model/OperationTarget.h"
#include "plugins/support/Reply.h"

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace plugins {

class BasePlugin;

namespace dgops {

using Capability = std::function<bool(const drovex::ConstRecord& ctrlInfo)>;

// False when refused; the reply then holds the answer. `t` receives the
// request's target with the command table.
HUBREX_EXPORT bool prepareDriveGroupChange(const http::HTTPCommand& command, const RequestTarget& params,
                                           const Capability& capable, support::Reply& reply,
                                           model::OperationTarget& t);

// The LDInfo of the drive group's first virtual drive (from its virtual-drive
// list); false when refused: a drive group without a virtual drive is not
// acted on, a failed read answers the command failure.
HUBREX_EXPORT bool readFirstVirtualDrive(const BasePlugin& plugin, const model::OperationTarget& t,
                                         support::Reply& reply, std::vector<std::uint8_t>& ldInfo);

// The command failure of a change, the request URI as details.
HUBREX_EXPORT support::Reply::Status changeFailed(const model::OperationTarget& t, support::Reply& reply,
                                                  int status);

} // namespace dgops
} // namespace plugins
