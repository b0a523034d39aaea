#pragma once

// The hardware list, memory and metadata sizes, adapter status, firmware
// clock and temperatures of the Brimlok controller document.

#include "plugins/family/common/BKDocumentContext.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

// The "hwPresent" entries of the hardware word, in their fixed order.
HUBREX_EXPORT void writeHardwarePresent(std::uint32_t hwPresent, json::ArrayBuilder& list);
// "%4d-%02d-%02dT%02d:%02d:%02dZ" of the controller clock record, with the
// calendar year (the record holds the year less 2000).
HUBREX_EXPORT std::string controllerTimeText(const drovex::ConstRecord& time);

// "hwPresent" to "temperatureROC".
HUBREX_EXPORT void writeHardware(BKDocumentContext& context, json::ObjectBuilder& properties);

} // namespace bk
} // namespace plugins
