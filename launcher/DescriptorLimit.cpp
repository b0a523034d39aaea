#include "launcher/DescriptorLimit.h"

#include <sys/resource.h>

namespace launcher {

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
            files = raised;
        }
    }
    return static_cast<unsigned long>(files.rlim_cur);
}

} // namespace launcher
