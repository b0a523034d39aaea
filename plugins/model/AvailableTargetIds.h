#pragma once

// The target ids a new virtual drive may take on a GX-line controller, which
// the GX-line configuration services and a drive group's configuration
// service both answer.

#include "controllerlib/RecordAccess.h"
#include "plugins/support/ConfigDataView.h"
#include "json/Array.h"

#include "hubrex_export.h"

namespace plugins {
namespace model {

// Target ids 0 .. CtrlInfo maximum of logical drives - 1 that no logical
// drive of the configuration holds, ascending.
HUBREX_EXPORT json::Array availableTargetIds(const drovex::ConstRecord& ctrlInfo,
                                             const support::ConfigDataView& config);

} // namespace model
} // namespace plugins
