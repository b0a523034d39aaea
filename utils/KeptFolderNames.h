#pragma once

// The sub-folders of one folder, read again only when the folder has changed
// since the last read, so that a page that lists them does not read the
// folder for every request. A folder changes its modification time when an
// entry is added, removed or renamed; a read of a folder changed within the
// last `settleSeconds` is not kept, because a second change within the file
// system's clock tick would leave the time as it was.

#include "utility_export.h"

#include <ctime>
#include <mutex>
#include <set>
#include <string>

namespace utils {

class UTILITY_EXPORT KeptFolderNames {
public:
    explicit KeptFolderNames(std::string folder, int settleSeconds = 2);

    // As DirectorySearch::getDirNames: the paths "<folder>/<name>" of the
    // sub-folders, links followed; a folder that is missing gives none
    // (and its warning) every time.
    std::set<std::string> paths();
    const std::string& folder() const { return m_folder; }

private:
    const std::string m_folder;
    const int m_settleSeconds;
    std::mutex m_mutex;
    bool m_kept = false;
    timespec m_changed{};
    std::set<std::string> m_paths;
};

} // namespace utils
