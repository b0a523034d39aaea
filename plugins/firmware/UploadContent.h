#pragma once

// What an upload must hold: the whole file, read as a regular file of at
// most support::MAX_FIRMWARE_IMAGE_BYTES, is the image of one controller
// family (support/FirmwareImageFamily.h), the check each family's flash
// makes of it. An upload that is none is refused at once, before an id can
// name it.

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace firmware {

// Why the file at `path` is no firmware image, for the client; empty when it
// is the image of some family.
HUBREX_EXPORT std::string imageRefusal(const std::string& path);

} // namespace firmware
} // namespace plugins
