#pragma once

// What the drive resources ask about the controller a drive hangs on: its
// generation name and whether it is a software-RAID controller.

#include "plugins/model/DriveContext.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

// The generation name of slot 1 ("BK", "GX2", "GX3", "ZQ", "YGV", or "" for
// a controller it does not know) into `name`; false, `name` unchanged, when
// the command fails.
HUBREX_EXPORT bool controllerGeneration(const DriveContext& context, std::string& name);

// The controller's product name is one of the configured software-RAID
// product names; false when the controller record cannot be read.
HUBREX_EXPORT bool isSoftwareRaidController(const DriveContext& context);

} // namespace model
} // namespace plugins
