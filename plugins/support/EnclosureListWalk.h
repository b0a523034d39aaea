#pragma once

// The one walk over a controller's enclosure list, in either of its forms,
// that stays inside the list:
//   - the standard list (fixed 144-byte records): the first min(count, 32)
//     records that the bytes hold;
//   - the extended list (elements that carry their own size): from the
//     first element while the walk is inside min(total size, bytes held);
//     an element smaller than the reader's minimum (never below 1) or
//     larger than the bytes that remain ends the walk.
// Both give the offsets of the records or elements within the list.

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

#include <cstddef>
#include <vector>

namespace plugins {
namespace support {

// The smallest extended element that holds every field of its layout.
constexpr std::size_t FULL_EXTENDED_ELEMENT = 30;

HUBREX_EXPORT std::vector<std::size_t> standardEnclosureRecords(const drovex::ConstRecord& list);

HUBREX_EXPORT std::vector<std::size_t>
extendedEnclosureElements(const drovex::ConstRecord& list, std::size_t minimumSize = FULL_EXTENDED_ELEMENT);

} // namespace support
} // namespace plugins
