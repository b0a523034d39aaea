#include "utils/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace utils {

namespace {

std::string folderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const std::string& contents)
{
    std::size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside `path`, created with O_EXCL and `mode` (less the umask);
// -1 when none can be made.
int createTemporary(const std::string& path, mode_t mode, std::string& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

std::string describe(const char* step)
{
    return std::string(step) + ": " + std::strerror(errno);
}

// `fixedMode`: the permission bits the file gets; null: the old file's (a
// new file: 0666 less the umask).
bool replace(const std::string& path, const std::string& contents, const mode_t* fixedMode,
             std::string& error)
{
    std::string temporary;
    int fd = createTemporary(path, fixedMode != nullptr ? *fixedMode : 0666, temporary);
    if (fd < 0) {
        error = describe("create");
        return false;
    }
    bool ok = true;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the owner's root can hand a file over; the bits still follow.
        }
        if (fixedMode == nullptr) {
            ::fchmod(fd, old.st_mode & 07777);
        }
    }
    if (fixedMode != nullptr && ::fchmod(fd, *fixedMode & 07777) != 0) {
        error = describe("chmod");
        ok = false;
    }
    if (ok && !writeAll(fd, contents)) {
        error = describe("write");
        ok = false;
    }
    if (ok && ::fsync(fd) != 0) {
        error = describe("fsync");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = describe("close");
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = describe("rename");
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace

bool replaceFileContents(const std::string& path, const std::string& contents, std::string& error)
{
    return replace(path, contents, nullptr, error);
}

bool replaceFileContents(const std::string& path, const std::string& contents, mode_t mode,
                         std::string& error)
{
    return replace(path, contents, &mode, error);
}

} // namespace utils
