/*
 * Opens files by path under checks of type and size, then reads them or hands them out for
 * appending. RegularFile::open goes through lstat, open, fstat, the size check and the clearing of
 * O_NONBLOCK, and stores the descriptor only when all have passed. readWhole builds on it for both
 * readRegularFile overloads and for readRegularText. readSystemFile and openRegularFileForAppend
 * have sequences of their own, since one follows links and the other creates the file. Where a
 * function has an error string, refused and failedCall fill it with the path and the reason.
 */
#include "utils/RegularFile.h"

#include "utils/Logger.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace utils {

namespace {

RegularFileStatus refused(RegularFileStatus status, const std::string& path, const std::string& why,
                          std::string& error)
{
    error = path + ": " + why;
    return status;
}

// The status of a failed lstat or open, from errno.
RegularFileStatus failedCall(const std::string& path, std::string& error)
{
    // Saved first, because the string work that follows may change errno before strerror gets it.
    const int code = errno;
    RegularFileStatus status = RegularFileStatus::Failed;
    // ENOTDIR means that something on the way to the file is not a folder, so the file cannot
    // exist there.
    if (code == ENOENT || code == ENOTDIR) {
        status = RegularFileStatus::Missing;
    } else if (code == ELOOP || code == ENXIO) {
        // A link met by O_NOFOLLOW, or a socket.
        status = RegularFileStatus::NotRegular;
    }
    return refused(status, path, std::strerror(code), error);
}

template <class Bytes>
RegularFileStatus readWhole(const std::string& path, std::uint64_t maxBytes, Bytes& bytes, std::string& error)
{
    bytes.clear();
    RegularFile file;
    const RegularFileStatus status = file.open(path, maxBytes, error);
    if (status != RegularFileStatus::Ok) {
        return status;
    }
    bytes.resize(static_cast<std::size_t>(file.size()));
    // A file that shrank after open gives fewer bytes, and the partial content is dropped instead
    // of passing for the whole. An empty file passes, with 0 equal to 0.
    if (file.readAt(0, bytes.data(), bytes.size()) != bytes.size()) {
        bytes.clear();
        return refused(RegularFileStatus::Failed, path, "shorter than its size when opened", error);
    }
    return RegularFileStatus::Ok;
}

} // namespace

RegularFile::~RegularFile()
{
    close();
}

void RegularFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    // The reset makes a second close, such as the destructor's, do nothing.
    m_fd = -1;
    m_size = 0;
}

RegularFileStatus RegularFile::open(const std::string& path, std::uint64_t maxBytes, std::string& error)
{
    // Any earlier file is let go first, so a failed open also leaves the object closed.
    close();
    // Checked before the open too, so that no device is ever opened.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return failedCall(path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        return refused(RegularFileStatus::NotRegular, path, "not a regular file", error);
    }
    // O_NOFOLLOW makes a link put in place after the lstat fail with ELOOP. O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started by exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return failedCall(path, error);
    }
    if (::fstat(fd, &st) != 0) {
        // failedCall has to run before the close, which may overwrite errno.
        const RegularFileStatus status = failedCall(path, error);
        ::close(fd);
        return status;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(RegularFileStatus::NotRegular, path, "not a regular file", error);
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    // The bound itself is allowed: with maxBytes 4096, a file of 4096 bytes passes and one of 4097
    // is TooLarge.
    if (size > maxBytes) {
        ::close(fd);
        return refused(RegularFileStatus::TooLarge, path,
                       std::to_string(size) + " bytes, more than " + std::to_string(maxBytes), error);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const RegularFileStatus status = failedCall(path, error);
        ::close(fd);
        return status;
    }
    m_fd = fd;
    m_size = size;
    error.clear();
    return RegularFileStatus::Ok;
}

std::size_t RegularFile::readAt(std::uint64_t offset, void* buffer, std::size_t length) const
{
    std::size_t done = 0;
    char* out = static_cast<char*>(buffer);
    while (m_fd >= 0 && done < length) {
        // pread takes its own offset and leaves the file position alone, so pieces can be read in
        // any order. If 60 of 100 bytes arrive, the next pass asks for 40 at offset + 60.
        const ssize_t n = ::pread(m_fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Both the end of the file (0) and a read error (below 0) stop here; the caller sees only
        // the short count.
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

RegularFileStatus readRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes,
                                  std::string& error)
{
    return readWhole(path, maxBytes, bytes, error);
}

RegularFileStatus readRegularFile(const std::string& path, std::uint64_t maxBytes,
                                  std::vector<std::uint8_t>& bytes, std::string& error)
{
    return readWhole(path, maxBytes, bytes, error);
}

std::FILE* openRegularFileForAppend(const std::string& path, std::string& error)
{
    struct stat st {};
    // A failed lstat is passed over: a missing file is created by the open below, and another
    // obstacle shows up as that open's own error.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        refused(RegularFileStatus::NotRegular, path, "not a regular file", error);
        return nullptr;
    }
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        failedCall(path, error);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        refused(RegularFileStatus::NotRegular, path, "not a regular file", error);
        return nullptr;
    }
    // From here the stream owns the descriptor and fclose closes it; only when fdopen fails is it
    // still closed here.
    std::FILE* file = ::fdopen(fd, "ab");
    if (file == nullptr) {
        failedCall(path, error);
        ::close(fd);
    }
    return file;
}

RegularFileStatus readSystemFile(const std::string& path, std::uint64_t maxBytes, std::string& text,
                                 std::string& error)
{
    text.clear();
    struct stat st {};
    // stat follows a link where lstat would not, so the type tested is that of the link's target.
    if (::stat(path.c_str(), &st) != 0) {
        return failedCall(path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        return refused(RegularFileStatus::NotRegular, path, "not a regular file", error);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return failedCall(path, error);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(RegularFileStatus::NotRegular, path, "not a regular file", error);
    }
    RegularFileStatus status = RegularFileStatus::Ok;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            status = failedCall(path, error);
            break;
        }
        if (n == 0) {
            break;
        }
        // Tested before the append, so text never grows past maxBytes: with a bound of 5000, 4096
        // bytes held and 1000 arriving make 5096 and end in TooLarge.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            status = refused(RegularFileStatus::TooLarge, path,
                             "more than " + std::to_string(maxBytes) + " bytes", error);
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Text read before a failure is dropped, so a caller gets the whole file or nothing.
    if (status != RegularFileStatus::Ok) {
        text.clear();
    } else {
        error.clear();
    }
    return status;
}

bool readRegularText(const std::string& path, std::uint64_t maxBytes, std::string& text, const char* what)
{
    std::string error;
    const RegularFileStatus status = readWhole(path, maxBytes, text, error);
    if (status != RegularFileStatus::Ok && status != RegularFileStatus::Missing) {
        formatted_log_t(ERROR, "%1% unreadable: %2%") % what % error;
    }
    return status == RegularFileStatus::Ok;
}

std::string linkedRegularFile(const std::string& path)
{
    struct stat entry {};
    // A path that cannot be examined comes back unchanged too, which leaves the error to the
    // caller's own use of it.
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
        return path;
    }
    struct stat target {};
    char resolved[PATH_MAX];
    // stat fails on a link whose target is missing, and the link's own path is then returned.
    if (::stat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode) ||
        ::realpath(path.c_str(), resolved) == nullptr) {
        return path;
    }
    return resolved;
}

} // namespace utils
