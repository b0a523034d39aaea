#pragma once

// The JSON member names and values of the flash-product resources, in the same
// form as constants::JsonConstants. The names and texts are listed in
// common/PyrrhexJsonConstantsTable.inc.

#include "common_export.h"

namespace pyrrhexConstants {

class COMMON_EXPORT JsonConstants {
public:
#define JSON_CONSTANT(name, text) static char const* const name;
#define JSON_CONSTANT_TEXT(name, text) static char const* const name;
#include "common/PyrrhexJsonConstantsTable.inc"
#undef JSON_CONSTANT
#undef JSON_CONSTANT_TEXT

    JsonConstants() = delete;
};

} // namespace pyrrhexConstants
