#pragma once

// Folders the server keeps its own files in, made when they are missing (a
// first write on an install home that lacks one).

#include "utility_export.h"

#include <sys/types.h>

#include <string>

namespace utils {

// Makes `folder` (an absolute path) and every missing folder above it, each
// with exactly the permission bits `mode` (the umask aside); a folder that
// is there already keeps its own. False, with `error` naming the path and
// why, when one cannot be made or the path is no folder (a link in its
// place included).
UTILITY_EXPORT bool makeFolders(const std::string& folder, mode_t mode, std::string& error);

// The same for a folder an operator may place elsewhere (the events folder,
// the report folder nginx serves): a link to a folder in its place is taken.
UTILITY_EXPORT bool makeFoldersOrLinks(const std::string& folder, mode_t mode, std::string& error);

} // namespace utils
