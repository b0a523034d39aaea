#pragma once

// The number of drive groups that carry a logical drive, from a controller
// configuration (ConfigData): logical drives whose span 0 lies on the same
// array belong to one drive group.

#include "hubrex_export.h"

#include <cstddef>

namespace plugins {
namespace server {

// Walks only what `size` bytes hold: a header count that runs past them
// stops the walk at the last whole record, with a log line.
HUBREX_EXPORT std::size_t driveGroupCount(const void* configData, std::size_t size);

} // namespace server
} // namespace plugins
