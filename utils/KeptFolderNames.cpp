/*
 * Compares the folder's modification time, to the nanosecond, with the one stored beside the last
 * listing; a mutex covers the comparison and the new read.
 */
#include "utils/KeptFolderNames.h"

#include "utils/FileSearch.h"

#include <sys/stat.h>

#include <utility>

namespace utils {

KeptFolderNames::KeptFolderNames(std::string folder, int settleSeconds)
    : m_folder(std::move(folder)), m_settleSeconds(settleSeconds)
{
}

std::set<std::string> KeptFolderNames::paths()
{
    struct stat status {};
    if (::stat(m_folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        std::set<std::string> none;
        DirectorySearch().getDirNames(m_folder, none);
        return none;
    }
    // Taken before the read: a change during the read then differs from the stored time and forces
    // another read.
    const timespec changed = status.st_mtim;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_kept && changed.tv_sec == m_changed.tv_sec && changed.tv_nsec == m_changed.tv_nsec) {
        return m_paths;
    }
    std::set<std::string> read;
    DirectorySearch().getDirNames(m_folder, read);
    // With 2 settle seconds, a folder changed 1 second ago is read again next time.
    m_kept = std::time(nullptr) - changed.tv_sec >= m_settleSeconds;
    m_changed = changed;
    m_paths = read;
    return read;
}

} // namespace utils
