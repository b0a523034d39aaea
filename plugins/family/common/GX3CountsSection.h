#pragma once

// The GX3 controller document's counts, support flags and cluster block:
// "physicalDevicesCount", "virtualDrivesCount", "driveGroupsCount",
// "support" and "cluster".

#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace gx3 {

// The cluster identifier text of 16 bytes (a byte below 16 gets a leading
// "0", a byte of 255 writes nothing).
HUBREX_EXPORT std::string clusterIdText(const std::uint8_t* bytes, std::size_t length);

// The GX2 document's "support" has no "powerSaving" and "protectionTypes",
// the ZQ document has no "cluster" (DocumentContext::line).
// False when the drive list or a drive record cannot be read: the command
// failure is answered through `reply` (its description names `requestUri`).
HUBREX_EXPORT bool writeCounts(DocumentContext& context, const drovex::ConstRecord& mfcDefaults,
                               support::Reply& reply, const std::string& requestUri,
                               json::ObjectBuilder& properties);

} // namespace gx3
} // namespace plugins
