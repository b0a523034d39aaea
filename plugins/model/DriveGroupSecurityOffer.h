#pragma once

// Whether a drive group's SECURITY (ENABLE) is offered now, as its
// descriptor says and its POST checks before it sends anything.

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

namespace plugins {
namespace model {

// The controller secures drive groups (its CtrlInfo record), and the group's
// first virtual drive (its LdInfo record) allows it and is not encrypted yet.
HUBREX_EXPORT bool driveGroupSecurityOffered(const drovex::ConstRecord& ctrlInfo,
                                             const drovex::ConstRecord& ldInfo);

} // namespace model
} // namespace plugins
