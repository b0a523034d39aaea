#pragma once

// Template values (the path segments a REST template binds to "{name}") are
// pasted by handlers into the paths of in-process child requests and into
// messages. A value that holds "?" (decoded from %3F), "%" or a control
// character could change such a path, so a request with one is refused
// before it reaches authentication or a plugin.

#include "http/RestApi.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace support {

// False for a value holding "?", "%" or a control character (below 0x20, or 0x7F).
HUBREX_EXPORT bool isSafeTemplateValue(const std::string& value);

// True when every value that `registered` binds in `request` is safe.
HUBREX_EXPORT bool templateValuesAreSafe(const http::RestApi& registered, const http::RestApi& request);
// True when every one of the values a template bound is safe.
HUBREX_EXPORT bool templateValuesAreSafe(const http::RestApi::ParameterMap& values);

} // namespace support
} // namespace plugins
