#pragma once

// A text made of parts, in one string of their exact size: the links of a
// document, whose parts (prefix, server, controller, device) differ per entry.
//
//     links["spare"] = json::String(support::joinedText({base, "/spares/", deviceText}));

#include "hubrex_export.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace plugins {
namespace support {

HUBREX_EXPORT std::string joinedText(std::initializer_list<std::string_view> parts);

} // namespace support
} // namespace plugins
