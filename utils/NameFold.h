#pragma once

// A name as a directory compares it: two spellings that a directory takes
// for one name ("ｄave", "ＤAVE", "Dave") fold to one text.

#include "utility_export.h"

#include <string>

namespace utils {

// The UTF-8 text with Unicode compatibility forms folded (NFKC: fullwidth
// and other variant letters, ligatures, compatibility spaces), letter case
// folded and the characters that are ignored by default (soft hyphen, zero
// widths) dropped. Bytes that are no UTF-8 become U+FFFD.
UTILITY_EXPORT std::string foldName(const std::string& text);

} // namespace utils
