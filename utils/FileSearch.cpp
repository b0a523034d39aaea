/*
 * Both searches run the same one-level walk and differ in the callback they pass: one keeps the
 * bare names of non-folders, the other the prefixed paths of folders. A missing folder is logged
 * as a warning and leaves the caller's set as it was.
 */
#include "utils/FileSearch.h"

#include "utils/Logger.h"

#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

namespace utils {

namespace {

// Calls `add` with each entry and whether it is a folder (links followed);
// false when the folder does not exist. File-system errors are thrown.
template <class Add> bool walk(const std::string& folder, Add add)
{
    // The iterator's constructor would throw for a missing folder, so that case is answered first.
    if (!fs::exists(folder)) {
        return false;
    }
    for (fs::directory_iterator it(folder), end; it != end; ++it) {
        // A link whose target is gone is no folder, so it is listed among the files.
        add(it->path().filename().string(), fs::is_directory(fs::status(it->path())));
    }
    return true;
}

} // namespace

FileSearch::~FileSearch() = default;

void FileSearch::getFileNames(const std::string& folder, std::set<std::string>& names)
{
    bool found = walk(folder, [&names](const std::string& name, bool isFolder) {
        if (!isFolder) {
            names.insert(name);
        }
    });
    if (!found) {
        formatted_log_t(WARNING, "No files to load at directory %1%") % folder;
    }
}

DirectorySearch::~DirectorySearch() = default;

void DirectorySearch::getDirNames(const std::string& folder, std::set<std::string>& paths)
{
    bool endsWithSeparator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    // "/opt/a" and "/opt/a/" both give "/opt/a/x".
    std::string prefix = endsWithSeparator ? folder : folder + "/";
    bool found = walk(folder, [&paths, &prefix](const std::string& name, bool isFolder) {
        if (isFolder) {
            paths.insert(prefix + name);
        }
    });
    if (!found) {
        formatted_log_t(WARNING, "No Directories to load at directory %1%") % folder;
    }
}

} // namespace utils
