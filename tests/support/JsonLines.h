#pragma once

// A text of one JSON object per line, as the tests' stand-in servers log
// the requests they receive.

#include "json/Elements.h"

#include <string>
#include <vector>

namespace testsupport {

// The objects in line order; throws the reader's exception for a line that
// is not one.
std::vector<json::Object> jsonLines(const std::string& text);

} // namespace testsupport
