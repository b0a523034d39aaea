#pragma once

// Small file services: size, emptiness of a stream, last-write time, absolute
// paths and removal. File-system failures other than those named below reach
// the caller as boost::filesystem::filesystem_error.

#include "utility_export.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace utils {

class UTILITY_EXPORT FileHelper {
public:
    FileHelper() = delete;

    // Size in bytes; -1 when the file cannot be opened for reading, and for
    // files of 2 GiB or more, which the 32-bit result cannot carry.
    static std::int32_t getFileSize(const std::string& path);
    // True when the next read is at the end, or the stream is not open.
    static bool isFileEmpty(std::ifstream& stream);
    // The last-write time in seconds since 1970-01-01 UTC.
    static void getLastModifiedTime(const std::string& path, std::int64_t& seconds);
    // Makes the path absolute against the working folder.
    static void convertFsPath(std::string& path);
    // Makes the path absolute against `base` (no normalisation: "." and ".."
    // stay); an empty path gives the base.
    static void convertFsPath(std::string& path, std::string base);
    // Deletes a file or an empty folder; a missing path is no error.
    static void removeFile(const std::string& path);
};

} // namespace utils
