#pragma once

// The patrol-read and consistency-check schedules and the resource links
// ("uris") of the Brimlok controller document.

#include "plugins/family/common/BKDocumentContext.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace bk {

// "DAILY", "WEEKLY", "MONTHLY" or "HOURLY" for an interval in seconds.
HUBREX_EXPORT const char* scheduleIntervalText(std::uint32_t seconds);

// "properties"."schedule".
HUBREX_EXPORT void writeSchedules(BKDocumentContext& context, json::ObjectBuilder& properties);
// "value"."uris".
HUBREX_EXPORT void writeLinks(const BKDocumentContext& context, json::ObjectBuilder& value);

} // namespace bk
} // namespace plugins
