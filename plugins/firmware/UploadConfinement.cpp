#include "plugins/firmware/UploadConfinement.h"

#include "utils/Logger.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace plugins {
namespace firmware {

namespace {

std::vector<std::string> segmentsOf(const std::string& path)
{
    std::vector<std::string> segments;
    std::string::size_type begin = 0;
    while (begin <= path.size()) {
        std::string::size_type end = path.find('/', begin);
        if (end == std::string::npos) {
            end = path.size();
        }
        segments.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return segments;
}

std::string joined(const std::vector<std::string>& segments, std::size_t count)
{
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        path += "/" + segments[i];
    }
    return path.empty() ? std::string("/") : path;
}

// The path with every symbolic link resolved; false when it does not exist.
bool resolved(const std::string& path, std::string& real)
{
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) {
        return false;
    }
    real = buffer;
    return true;
}

// True when `path` lies at least two levels below `folder` (both absolute
// and free of "." and ".."), compared segment by segment with letter case.
bool isBelow(const std::string& path, const std::string& folder)
{
    const std::vector<std::string> pathSegments = segmentsOf(path);
    std::vector<std::string> folderSegments = segmentsOf(folder);
    if (folder == "/") {
        folderSegments.pop_back(); // the root is the leading empty segment alone
    }
    if (pathSegments.size() < folderSegments.size() + 2) {
        return false;
    }
    for (std::size_t i = 0; i < folderSegments.size(); ++i) {
        if (pathSegments[i] != folderSegments[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

// The path and the base it must lie under: named by their roles at the call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool normalisedPath(const std::string& path, const std::string& base, std::string& normalised)
{
    std::string slashed = path;
    for (char& c : slashed) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (slashed.empty() || slashed.front() != '/') {
        slashed = base + "/" + slashed;
    }
    std::vector<std::string> kept;
    for (const std::string& segment : segmentsOf(slashed)) {
        if (segment == "..") {
            return false;
        }
        if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
    }
    normalised = joined(kept, kept.size());
    return true;
}

// The stored path, the folder and the web server's home: the upload's own.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool confineUpload(const std::string& storedPath, const std::string& folder, const std::string& webServerHome,
                   std::string& newFolder)
{
    std::string path;
    if (!normalisedPath(storedPath, webServerHome, path)) {
        utils::formatted_log_t(utils::ERROR, "upload path %1% climbs with \"..\"") % storedPath;
        return false;
    }
    std::string realFile;
    std::string realFolder;
    struct stat file {};
    if (!resolved(path, realFile) || !resolved(folder, realFolder) || ::stat(realFile.c_str(), &file) != 0 ||
        !S_ISREG(file.st_mode)) {
        utils::formatted_log_t(utils::ERROR, "upload path %1% is no file below the firmware folder %2%") %
            path % folder;
        return false;
    }
    std::string plainFolder;
    if (!normalisedPath(folder, "/", plainFolder) || !isBelow(realFile, realFolder) ||
        !isBelow(path, plainFolder)) {
        utils::formatted_log_t(utils::ERROR, "upload path %1% lies outside the firmware folder %2%") % path %
            folder;
        return false;
    }
    const std::vector<std::string> pathSegments = segmentsOf(path);
    // The leading empty segment of "/a/b/c" is not a folder name.
    newFolder = joined(std::vector<std::string>(pathSegments.begin() + 1, pathSegments.end()),
                       pathSegments.size() - 3);
    return true;
}

} // namespace firmware
} // namespace plugins
