#pragma once

// Reading files whose path or contents others can influence (uploads,
// firmware images, events files, per-user lists): a file is read only when
// it is a regular file no larger than the caller's bound, and never through
// a symbolic link in its last component. Links in the folders above it are
// followed: those folders are the installation's.
//
// Nothing here waits on the file: a folder, FIFO, socket or device is
// refused after lstat, before it is opened; the open itself uses O_NONBLOCK
// (cleared again for the regular file), so a FIFO put in place between the
// check and the open cannot block it either, and fstat on the open file
// confirms that it is the regular file that was checked.
//
//     std::string bytes, error;
//     if (utils::readRegularFile(path, MAX_LIST_BYTES, bytes, error) != utils::RegularFileStatus::Ok) {
//         log(error); // nothing was allocated for a file that is too large
//     }

#include "utility_export.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace utils {

enum class RegularFileStatus {
    Ok,
    Missing,    // the file, or a folder on its path, does not exist
    NotRegular, // a folder, FIFO, socket, device or symbolic link
    TooLarge,   // larger than the bound
    Failed,     // refused (permissions) or a read error; the file shrank while read
};

// An open regular file, for reading pieces at offsets.
class UTILITY_EXPORT RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens `path` for reading as described above; anything but Ok leaves
    // it closed, with the reason in `error`.
    RegularFileStatus open(const std::string& path, std::uint64_t maxBytes, std::string& error);
    void close();

    bool isOpen() const { return m_fd >= 0; }
    // The size when it was opened.
    std::uint64_t size() const { return m_size; }
    // Reads up to `length` bytes at `offset`; the number read, fewer at the
    // end of the file or on a read error.
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t length) const;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// The whole file into `bytes` (emptied first). The buffer is made only
// after the size is known to be within `maxBytes`.
UTILITY_EXPORT RegularFileStatus readRegularFile(const std::string& path, std::uint64_t maxBytes,
                                                 std::string& bytes, std::string& error);
UTILITY_EXPORT RegularFileStatus readRegularFile(const std::string& path, std::uint64_t maxBytes,
                                                 std::vector<std::uint8_t>& bytes, std::string& error);

// The file a path stands for when it is written whole: the path itself, or,
// when it is a symbolic link to a regular file, that file (resolved whole,
// so that a new file beside it and a rename replace it and the link stays).
UTILITY_EXPORT std::string linkedRegularFile(const std::string& path);

// Opens `path` for appending as a regular file, created (mode 0666 less the
// umask) when missing; like open() above it never waits on the file nor
// opens a FIFO, device or link in its last component. Null, with the reason
// in `error`, when it cannot.
UTILITY_EXPORT std::FILE* openRegularFileForAppend(const std::string& path, std::string& error);

// A file of the operating system (under /etc, /proc, /sys) into `text`:
// refused as above unless it is a regular file, opened without waiting, and
// read to its end but never past `maxBytes` (TooLarge beyond). Unlike the
// files above, a symbolic link is followed (the system's own: /etc/os-release
// is usually one; a link to a FIFO or device is still refused) and the size
// the file states is no bound of the read (a /proc file states 0, a /sys
// file a page).
UTILITY_EXPORT RegularFileStatus readSystemFile(const std::string& path, std::uint64_t maxBytes,
                                                std::string& text, std::string& error);

// readRegularFile of a text for a caller that only needs to know whether it
// is there: true when it was read; a refusal other than a missing file is
// logged at the error level, after `what` (the kind of file).
UTILITY_EXPORT bool readRegularText(const std::string& path, std::uint64_t maxBytes, std::string& text,
                                    const char* what);

} // namespace utils
