#pragma once

// A JSON document as the writer writes it, without the whitespace between
// tokens: short expected texts in tests.

#include "json/Elements.h"

#include <string>

namespace testsupport {

std::string compactJson(const json::Object& object);

} // namespace testsupport
