#pragma once

// The JSON member names and fixed JSON values of the REST API. Plugins spell
// no member by hand: they use these exported texts, so this library alone
// decides them.
//
//     response[constants::JsonConstants::STATUS] = ...;
//
// Every constant is a pointer to a string literal, set when the library is
// loaded (no code runs to fill it), so static objects of other libraries may
// read it while those are being loaded. The names and texts are listed in
// common/JsonConstantsTable.inc.

#include "common_export.h"

namespace constants {

// <linux/fs.h> and <sys/mount.h> define BLOCK_SIZE as a macro; the member of
// that name is declared with the macro set aside. A source that uses the
// member includes neither of those headers.
#pragma push_macro("BLOCK_SIZE")
#undef BLOCK_SIZE

class COMMON_EXPORT JsonConstants {
public:
#define JSON_CONSTANT(name, text) static char const* const name;
#define JSON_CONSTANT_TEXT(name, text) static char const* const name;
#include "common/JsonConstantsTable.inc"
#undef JSON_CONSTANT
#undef JSON_CONSTANT_TEXT

    JsonConstants() = delete;
};

#pragma pop_macro("BLOCK_SIZE")

} // namespace constants
