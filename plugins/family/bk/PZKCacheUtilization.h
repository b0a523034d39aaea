#pragma once

// The used part of the flash cache of a PZK controller, from its
// cache-details record and its configured cache size.

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace bk {

// {"size", "unit"}: the used units of the record's entries (at most those
// that lie inside it) as a share of their total units, applied to
// `configuredGB`; sums and products in 64 bits.
HUBREX_EXPORT json::Object usedCacheSize(const drovex::ConstRecord& cacheDetails, std::uint16_t configuredGB);

} // namespace bk
} // namespace plugins
