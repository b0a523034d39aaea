/*
 * Answers single questions about a file or path without keeping any state: size and emptiness go
 * through standard streams, while times, absolute paths and removal go to Boost.Filesystem.
 */
#include "utils/FileHelper.h"

#include "utils/Logger.h"

#include <boost/filesystem.hpp>

#include <limits>

namespace fs = boost::filesystem;

namespace utils {

std::int32_t FileHelper::getFileSize(const std::string& path)
{
    LOG_FUNCTION_ENTRY();
    // Opening at the end makes the first tellg the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return -1;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) {
        return -1;
    }
    return static_cast<std::int32_t>(size);
}

bool FileHelper::isFileEmpty(std::ifstream& stream)
{
    LOG_FUNCTION_ENTRY();
    if (!stream.is_open()) {
        return true;
    }
    // Peeking consumes nothing, but on an empty file it sets the end-of-file flag, which stays on
    // the caller's stream.
    return stream.peek() == std::ifstream::traits_type::eof();
}

void FileHelper::getLastModifiedTime(const std::string& path, std::int64_t& seconds)
{
    seconds = static_cast<std::int64_t>(fs::last_write_time(path));
}

void FileHelper::convertFsPath(std::string& path)
{
    path = fs::absolute(path).string();
}

void FileHelper::convertFsPath(std::string& path, std::string base)
{
    formatted_log_t(DEBUG, "FILE Helper path = %1% basepath %2%") % path % base;
    if (path.empty()) {
        path = fs::absolute(base).string();
        return;
    }
    // A relative base is resolved against the working folder first. "conf" with base "/opt/a"
    // gives "/opt/a/conf"; an absolute path ignores the base.
    path = fs::absolute(path, fs::absolute(base)).string();
}

void FileHelper::removeFile(const std::string& path)
{
    LOG_FUNCTION_ENTRY();
    fs::remove(path);
}

} // namespace utils
