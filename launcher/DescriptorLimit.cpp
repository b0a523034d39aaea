/*
 * Reads and raises the soft RLIMIT_NOFILE, counts the entries of /proc/self/fd and works out the
 * reserve. A limit or count that cannot be read comes back as 0, not as an error.
 */
#include "launcher/DescriptorLimit.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>

namespace launcher {

namespace {
const unsigned long LARGEST_RESERVE = 256;
}

unsigned long raiseDescriptorLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) {
        return 0;
    }
    if (files.rlim_cur < files.rlim_max) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            // Taken over only on success: when setrlimit fails, the old soft limit is returned.
            files = raised;
        }
    }
    return static_cast<unsigned long>(files.rlim_cur);
}

unsigned long descriptorLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) {
        return 0;
    }
    return static_cast<unsigned long>(files.rlim_cur);
}

unsigned long openDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) {
        return 0;
    }
    unsigned long count = 0;
    while (const dirent* entry = ::readdir(folder)) {
        // Skips the "." and ".." entries, which are no descriptors.
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    ::closedir(folder);
    // Less the folder's own descriptor.
    return count > 0 ? count - 1 : 0;
}

unsigned long descriptorReserve(unsigned long limit)
{
    // A limit of 400 reserves 100; from 1024 up the reserve stays at 256.
    return std::min(LARGEST_RESERVE, limit / 4);
}

} // namespace launcher
