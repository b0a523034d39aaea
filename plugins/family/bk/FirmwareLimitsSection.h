#pragma once

// The firmware image components, driver version and configuration limits
// ("maxLimit") of the Brimlok controller document.

#include "plugins/family/common/BKDocumentContext.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

// The component id of an image name ("APP" -> "FW"); null for other names.
HUBREX_EXPORT const char* imageComponentId(const std::string& trimmedName);

// The limit members of "maxLimit" for a behaviour-mode byte (255: not read).
HUBREX_EXPORT void populateMaxLimit(json::ObjectBuilder& maxLimit, std::uint8_t behaviourMode,
                                    const drovex::ConstRecord& ctrlInfo);

// "imageComponents", "driverVersion", "maxLimit".
HUBREX_EXPORT void writeFirmwareAndLimits(BKDocumentContext& context, json::ObjectBuilder& properties);

} // namespace bk
} // namespace plugins
