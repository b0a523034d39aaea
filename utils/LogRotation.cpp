/*
 * Splits the log path into folder and name, gives full log files a time-stamped name and deletes
 * the oldest of them. The object holds only strings fixed by the constructor; each count or
 * deletion lists the folder anew, so changes made by others are seen. Both trim methods rest on
 * fileCount() and deleteOldest(), which in turn rest on rotatedFiles().
 */
#include "utils/LogRotation.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace utils {

namespace {

const char* const ROTATED_SUFFIX = ".txt";

// Does not check the length: the caller makes sure that `from + count` lies within the text.
bool digitsAt(const std::string& text, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

struct RotatedFile {
    std::string name;
    fs::file_time_type written;
};

} // namespace

bool renameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only these two errors mean that the flag is not supported. Others, such as EEXIST for a name
    // already taken, are final.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // File systems without RENAME_NOREPLACE: a hard link fails on an
    // existing target just the same.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    return ::unlink(from.c_str()) == 0;
}

LogRotation::LogRotation(const std::string& path) : m_path(path)
{
    std::string::size_type separator = path.find_last_of('/');
    if (separator == std::string::npos) {
        separator = path.find_last_of('\\');
    }
    if (separator == std::string::npos) {
        m_folder = ".";
        m_liveName = path;
    } else {
        // For "/orvik.txt" the separator is at 0, and the folder must stay "/" rather than become
        // empty.
        m_folder = separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
        m_liveName = path.substr(separator + 1);
    }
    m_pattern = m_liveName.size() >= 4 ? m_liveName.substr(0, m_liveName.size() - 4) : std::string();
}

std::string LogRotation::rotatedPath(const std::tm& local) const
{
    char stamp[64];
    // tm_mon counts from 0: 7 March, 14:15:09 gives "_0703_141509".
    std::snprintf(stamp, sizeof stamp, "_%02d%02d_%02d%02d%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_hour, local.tm_min, local.tm_sec);
    std::string base = m_path.size() >= 4 ? m_path.substr(0, m_path.size() - 4) : std::string();
    return base + stamp + ROTATED_SUFFIX;
}

bool LogRotation::isRotatedName(const std::string& name) const
{
    const std::size_t p = m_pattern.size();
    // The length test comes first and keeps the later indexes in range. For
    // "orvik_0703_141509.txt", p is 5 and the length 21: underscores at 5 and 10, digits at 6 to 9
    // and 11 to 16, the suffix from 17.
    return name.size() == p + 16 && name.compare(0, p, m_pattern) == 0 && name[p] == '_' &&
           digitsAt(name, p + 1, 4) && name[p + 5] == '_' && digitsAt(name, p + 6, 6) &&
           name.compare(p + 12, 4, ROTATED_SUFFIX) == 0;
}

bool LogRotation::rotate(const std::tm& local) const
{
    // A second rotation within the same second meets the same name and fails, so the earlier copy
    // is kept.
    return renameWithoutReplacing(m_path, rotatedPath(local));
}

std::vector<std::string> LogRotation::rotatedFiles() const
{
    std::vector<RotatedFile> found;
    std::error_code ec;
    fs::directory_iterator it(m_folder, ec);
    if (ec) {
        return {};
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        std::string name = it->path().filename().string();
        std::error_code statusError;
        if (!isRotatedName(name) || it->is_directory(statusError)) {
            continue;
        }
        fs::file_time_type written = fs::last_write_time(it->path(), statusError);
        if (statusError) {
            continue;
        }
        found.push_back({name, written});
    }
    // Sorted by write time because the names begin with the day: "_0104" (1 April) would come
    // before "_3103" (31 March).
    std::sort(found.begin(), found.end(), [](const RotatedFile& a, const RotatedFile& b) {
        return a.written != b.written ? a.written < b.written : a.name < b.name;
    });
    std::vector<std::string> names;
    names.reserve(found.size());
    for (const RotatedFile& file : found) {
        names.push_back(file.name);
    }
    return names;
}

std::size_t LogRotation::fileCount() const
{
    std::error_code ec;
    bool live = fs::exists(m_path, ec) && !fs::is_directory(m_path, ec);
    return rotatedFiles().size() + (live ? 1 : 0);
}

bool LogRotation::deleteOldest() const
{
    std::vector<std::string> rotated = rotatedFiles();
    if (rotated.empty()) {
        return false;
    }
    return ::unlink((m_folder + "/" + rotated.front()).c_str()) == 0;
}

void LogRotation::trimAtStart(unsigned int maxFiles) const
{
    while (fileCount() > maxFiles) {
        // A failed deletion must end the loop, as the count would not fall any more. It also fails
        // when only the live file is left.
        if (!deleteOldest()) {
            return;
        }
    }
}

void LogRotation::trimAfterRotation(unsigned int maxFiles) const
{
    // The live file has just been renamed, so one place is kept for its successor: with a maximum
    // of 4, four copies become three.
    if (fileCount() >= maxFiles) {
        deleteOldest();
    }
}

} // namespace utils
