/*
 * Defines the flash-product constants in a namespace of their own, one pointer per table entry.
 */
#include "common/PyrrhexJsonConstants.h"

namespace pyrrhexConstants {

#define JSON_CONSTANT(name, text) char const* const JsonConstants::name = text;
#define JSON_CONSTANT_TEXT(name, text) char const* const JsonConstants::name = text;
#include "common/PyrrhexJsonConstantsTable.inc"
#undef JSON_CONSTANT
#undef JSON_CONSTANT_TEXT

} // namespace pyrrhexConstants
