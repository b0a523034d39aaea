#pragma once

// Replaces a file's contents so that a crash leaves either the old or the new
// contents, never a cut or empty file: the text goes into a new file in the
// same folder, is synced to disk and renamed over the old one. The new file
// keeps the old one's permission bits (and owner, where allowed).

#include "utility_export.h"

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace utils {

// False (and the old file as it was) when any step fails; `error` then says why.
UTILITY_EXPORT bool replaceFileContents(const std::string& path, const std::string& contents,
                                        std::string& error);
// The same, but the file gets exactly the permission bits `mode` (the old
// file's bits and the umask aside), and has them from the moment it is
// created: a private file is never readable by others, not even while written.
UTILITY_EXPORT bool replaceFileContents(const std::string& path, const std::string& contents, mode_t mode,
                                        std::string& error);

// Removes the new files that replacements in `folder` left behind when their
// process was killed before the rename ("<name>.tmp.<pid>.<n>" whose process
// is gone, or is this one: call it before this process replaces anything
// there). Only regular files go; the number removed.
UTILITY_EXPORT std::size_t removeStaleTemporaries(const std::string& folder);

} // namespace utils
