#pragma once

// The "smart" sub-document of a drive, read from its SMART record (slot 69).

#include "plugins/framework/ElementIds.h"
#include "plugins/support/Reply.h"

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// Writes the "smart" members of a SMART record into `smart`: throttling,
// serviceability, the temperature state and thresholds, the life curve and
// the time left.
HUBREX_EXPORT void addSmartMembers(json::Object& smart, const drovex::ConstRecord& record);

// Reads the drive's SMART record and sets target["smart"]; 200. A failed
// read sets target["status"] to the command failure instead and answers
// 500.
HUBREX_EXPORT support::Reply::Status readSmartInfo(const _COMMAND_HELPER_INFO& table,
                                                   ids::Controller controllerId, ids::Device deviceId,
                                                   json::Object& target, const std::string& serverId,
                                                   const std::string& sessionId,
                                                   const std::string& requestUri);

} // namespace model
} // namespace plugins
