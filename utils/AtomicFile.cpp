/*
 * Writes new contents to a uniquely named temporary beside the target and renames it over the
 * target; a separate sweep deletes temporaries left by processes that have ended. Both replacing
 * overloads share one routine, and its order matters: owner and bits, data, fsync, close, rename,
 * then a sync of the folder. The process id in the temporary's name is what the sweep later reads
 * back to tell whose file it is.
 */
#include "utils/AtomicFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace utils {

namespace {

const char* const TEMPORARY_MARK = ".tmp.";

// "conf" gives ".", "/conf" gives "/" and "/etc/conf" gives "/etc".
std::string folderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// write may take only part of the data, so the loop continues from the count already written and
// repeats an interrupted call. Empty contents succeed without a call.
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
    // Shared by all threads, so two of them replacing the same file get different names, such as
    // conf.tmp.812.0 and conf.tmp.812.1.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = path + TEMPORARY_MARK + std::to_string(::getpid()) + "." + std::to_string(counter++);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name already taken is worth another try; any other error returns at once with
        // errno intact for the caller's message.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool allDigits(const std::string& text)
{
    // Eighteen digits fit a 64-bit long, which keeps std::stol in temporaryOwner within range
    // there.
    if (text.empty() || text.size() > 18) {
        return false;
    }
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// The process id of a name made by createTemporary; 0 for any other name.
long temporaryOwner(const std::string& name)
{
    // The last mark counts, so a target whose own name contains one still parses:
    // a.tmp.1.tmp.812.0 gives 812.
    const std::string::size_type mark = name.rfind(TEMPORARY_MARK);
    if (mark == std::string::npos || mark == 0) {
        return 0;
    }
    const std::string rest = name.substr(mark + std::strlen(TEMPORARY_MARK));
    const std::string::size_type dot = rest.find('.');
    if (dot == std::string::npos || !allDigits(rest.substr(0, dot)) || !allDigits(rest.substr(dot + 1))) {
        return 0;
    }
    return std::stol(rest.substr(0, dot));
}

// A leftover can carry this process's own id when ids are reused. For other ids only ESRCH means
// gone; EPERM means the process exists but may not be signalled.
bool processGone(long pid)
{
    return pid == static_cast<long>(::getpid()) ||
           (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// Reads errno, so call it straight after the failing step, before another call can change it.
std::string describe(const char* step)
{
    return std::string(step) + ": " + std::strerror(errno);
}

// `fixedMode`: the permission bits the file gets; null: the old file's (a
// new file: 0666 less the umask).
// The path and the contents: named by their roles at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool replace(const std::string& path, const std::string& contents, const mode_t* fixedMode,
             std::string& error)
{
    std::string temporary;
    const int fd = createTemporary(path, fixedMode != nullptr ? *fixedMode : 0666, temporary);
    if (fd < 0) {
        error = describe("create");
        return false;
    }
    bool ok = true;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        // Comes before the chmod calls because a change of owner can clear the set-user-ID and
        // set-group-ID bits.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the owner's root can hand a file over; the bits still follow.
        }
        if (fixedMode == nullptr) {
            ::fchmod(fd, old.st_mode & 07777);
        }
    }
    // The mode given to open was cut by the umask: 0666 under umask 022 arrives as 0644. This sets
    // the full bits.
    if (fixedMode != nullptr && ::fchmod(fd, *fixedMode & 07777) != 0) {
        error = describe("chmod");
        ok = false;
    }
    if (ok && !writeAll(fd, contents)) {
        error = describe("write");
        ok = false;
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on a
    // cut file.
    if (ok && ::fsync(fd) != 0) {
        error = describe("fsync");
        ok = false;
    }
    // Runs after an earlier failure too, so the descriptor is released, but then keeps the first
    // error text.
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
    // Syncing the folder makes the rename itself durable. A failure here is not reported, since
    // the new contents are already in place.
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

std::size_t removeStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long owner = temporaryOwner(name);
        // Zero marks a foreign name and must not reach kill, where it would address the caller's
        // whole process group.
        if (owner <= 0 || !processGone(owner)) {
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat examines the entry itself, so a symbolic link with a matching name stays.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

} // namespace utils
