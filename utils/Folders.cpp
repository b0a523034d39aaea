#include "utils/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace utils {

bool makeFolders(const std::string& folder, mode_t mode, std::string& error)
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
            break;
        }
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        error = folder + ": no folder (a file or a link in its place)";
        return false;
    }
    return true;
}

} // namespace utils
