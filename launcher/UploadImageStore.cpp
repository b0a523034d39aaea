#include "launcher/UploadImageStore.h"

#include "utils/Logger.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace launcher {

namespace {

const std::size_t ID_DIGITS = 10;
const std::uint64_t LAST_ID = 9999999999ULL;
const int SUB_FOLDERS = 10;
// Tries before giving up when every id tried is taken.
const int ATTEMPTS = 1000;

std::mutex g_idMutex;
std::uint64_t g_nextId = 0; // 0: not yet read from the folder

bool usableFolder(const std::string& folder)
{
    if (folder.empty() || folder.front() != '/' || folder.find("--") != std::string::npos ||
        folder.find('"') != std::string::npos) {
        return false;
    }
    for (char c : folder) {
        if (std::iscntrl(static_cast<unsigned char>(c)) != 0) {
            return false;
        }
    }
    return true;
}

// mkdir -p; true when the folder is a folder (not a link) at the end.
bool makeFolder(const std::string& folder)
{
    for (std::string::size_type slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0750) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isId(const std::string& name)
{
    if (name.size() != ID_DIGITS) {
        return false;
    }
    for (char c : name) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// The id after the largest one stored under `folder`.
std::uint64_t firstFreeId(const std::string& folder)
{
    std::uint64_t largest = 0;
    for (int n = 0; n < SUB_FOLDERS; ++n) {
        DIR* dir = ::opendir((folder + "/" + std::to_string(n)).c_str());
        if (dir == nullptr) {
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (isId(name)) {
                const std::uint64_t id = std::stoull(name);
                largest = id > largest ? id : largest;
            }
        }
        ::closedir(dir);
    }
    return largest >= LAST_ID ? 1 : largest + 1;
}

std::string idText(std::uint64_t id)
{
    char text[ID_DIGITS + 1];
    std::snprintf(text, sizeof(text), "%010llu", static_cast<unsigned long long>(id));
    return text;
}

bool writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool storeUploadedImage(const std::string& folder, const char* data, std::size_t length,
                        std::string& storedPath)
{
    if (!usableFolder(folder) || !makeFolder(folder)) {
        utils::formatted_log_t(utils::ERROR, "the firmware folder %1% cannot take uploads") % folder;
        return false;
    }
    std::lock_guard<std::mutex> lock(g_idMutex);
    if (g_nextId == 0) {
        g_nextId = firstFreeId(folder);
    }
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const std::string id = idText(g_nextId);
        g_nextId = g_nextId >= LAST_ID ? 1 : g_nextId + 1;
        const std::string subFolder = folder + "/" + id.substr(ID_DIGITS - 1);
        if (!makeFolder(subFolder)) {
            utils::formatted_log_t(utils::ERROR, "no upload folder %1%") % subFolder;
            return false;
        }
        std::string path = subFolder;
        path.append("/").append(id);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            utils::formatted_log_t(utils::ERROR, "cannot create the upload %1%") % path;
            return false;
        }
        const bool written = writeAll(fd, data, length);
        if (::close(fd) != 0 || !written) {
            utils::formatted_log_t(utils::ERROR, "cannot write the upload %1%") % path;
            ::unlink(path.c_str());
            return false;
        }
        storedPath = path;
        return true;
    }
    utils::formatted_log_t(utils::ERROR, "no free upload id under %1%") % folder;
    return false;
}

} // namespace launcher
