#pragma once

// The "ctrlInfo" member of the GX3 diagnostic document: the controller
// information record laid out field by field. Flags are numbers 0 or 1.

#include "plugins/family/common/BKControllerAccess.h"

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace gx3 {

// The record's members; "driverVersion" only when `access` reads the driver version.
HUBREX_EXPORT json::Object diagnosticRecord(const drovex::ConstRecord& ctrlInfo,
                                            bk::BKControllerAccess& access);

} // namespace gx3
} // namespace plugins
