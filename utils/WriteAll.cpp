/*
 * Counts the bytes already written, so that each write call resumes where the last stopped; an
 * empty string succeeds without one.
 */
#include "utils/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace utils {

bool writeAll(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // Zero ends the loop too, which could otherwise spin without progress.
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace utils
