#pragma once

// Lists the files or the sub-folders of one folder (not recursive) into a
// caller's sorted set, adding to what the set already holds.

#include "utility_export.h"

#include <set>
#include <string>

namespace utils {

class UTILITY_EXPORT FileSearch {
public:
    virtual ~FileSearch();
    // Adds the name (without the folder) of every entry that is not a folder.
    void getFileNames(const std::string& folder, std::set<std::string>& names);
};

class UTILITY_EXPORT DirectorySearch {
public:
    virtual ~DirectorySearch();
    // Adds folder + separator + name for every entry that is a folder (links
    // to folders included); no separator is added when the folder ends in one.
    void getDirNames(const std::string& folder, std::set<std::string>& paths);
};

} // namespace utils
