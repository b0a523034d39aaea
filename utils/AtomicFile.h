#pragma once

// Replaces a file's contents so that a crash leaves either the old or the new
// contents, never a cut or empty file: the text goes into a new file in the
// same folder, is synced to disk and renamed over the old one. The new file
// keeps the old one's permission bits (and owner, where allowed).

#include "utility_export.h"

#include <string>

namespace utils {

// False (and the old file as it was) when any step fails; `error` then says why.
UTILITY_EXPORT bool replaceFileContents(const std::string& path, const std::string& contents,
                                        std::string& error);

} // namespace utils
