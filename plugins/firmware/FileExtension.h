#pragma once

// The extension check of an upload: the file's own name (the ".name" field
// of the upload body) must have an image extension
// (support::hasImageExtension); the name is logged.

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace firmware {

HUBREX_EXPORT bool isValidFileExtension(const std::string& body);

} // namespace firmware
} // namespace plugins
