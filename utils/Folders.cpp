#include "utils/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace utils {

namespace {

// Each missing folder of the path, made with `mode`; false with `error` at
// the first that cannot be made.
bool makeMissing(const std::string& folder, mode_t mode, std::string& error)
{
    for (std::string::size_type slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && part.back() != '/') {
            if (::mkdir(part.c_str(), mode) == 0) {
                // mkdir applies the umask; the bits are set again in full.
                ::chmod(part.c_str(), mode);
            } else if (errno != EEXIST) {
                error = part + ": " + std::strerror(errno);
                return false;
            }
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

bool isFolder(const std::string& folder, bool followLink, std::string& error)
{
    struct stat status {};
    const int read = followLink ? ::stat(folder.c_str(), &status) : ::lstat(folder.c_str(), &status);
    if (read != 0 || !S_ISDIR(status.st_mode)) {
        error = folder + (followLink ? ": no folder (a file in its place)"
                                     : ": no folder (a file or a link in its place)");
        return false;
    }
    return true;
}

} // namespace

bool makeFolders(const std::string& folder, mode_t mode, std::string& error)
{
    return makeMissing(folder, mode, error) && isFolder(folder, false, error);
}

bool makeFoldersOrLinks(const std::string& folder, mode_t mode, std::string& error)
{
    return makeMissing(folder, mode, error) && isFolder(folder, true, error);
}

} // namespace utils
