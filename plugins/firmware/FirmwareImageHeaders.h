#pragma once

// The component headers of an uploaded firmware image file, as the FW-FLASH
// descriptor lists them. Each component begins with a header (layout in
// controllerlib/records/FirmwareImage.h): a signature word, an identifier, the
// component's length (to the next header) and the offsets of its build, date
// and time texts. The walk reads each header and each text by its position
// in the file, never the whole file.

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace firmware {

// Appends one object {"id", "build", "date" (date "T" time), "description"
// ""} per component from offset 0, in file order, while a whole header lies
// inside the file and bears a known signature word. A component length of
// 0, or one that reaches the end, ends the walk; a text is read up to its
// first zero byte, at most 49 characters and never past the end of the
// file, and an offset outside the file gives the empty text; every text is
// trimmed. A file that cannot be read appends nothing, and so does anything
// but a regular file of at most plugins::MAX_FIRMWARE_IMAGE_BYTES (see
// utils/RegularFile.h: a folder or FIFO is never waited on). Never throws.
HUBREX_EXPORT void readFWheaders(const std::string& path, json::Array& components);

} // namespace firmware
} // namespace plugins
