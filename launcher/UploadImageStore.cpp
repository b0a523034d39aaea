#include "launcher/UploadImageStore.h"

#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/UploadRecords.h"
#include "utils/Logger.h"

#include <dirent.h>

#include <cctype>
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

} // namespace

bool storeUploadedImage(const std::string& folder, const char* data, std::size_t length,
                        std::string& storedPath)
{
    if (!usableFolder(folder)) {
        utils::formatted_log_t(utils::ERROR, "the firmware folder %1% cannot take uploads") % folder;
        return false;
    }
    std::lock_guard<std::mutex> lock(g_idMutex);
    if (g_nextId == 0) {
        g_nextId = firstFreeId(folder);
    }
    // Uploads past their time go first.
    plugins::support::sweepUploads(folder, plugins::support::uploadClock(),
                                   plugins::support::uploadRetention(), false);
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const std::string id = idText(g_nextId);
        g_nextId = g_nextId >= LAST_ID ? 1 : g_nextId + 1;
        switch (plugins::support::storeUpload(folder, id, data, length, plugins::support::uploadClock())) {
        case plugins::support::UploadStore::Stored:
            storedPath = plugins::support::firmwareFilePath(folder, id);
            return true;
        case plugins::support::UploadStore::Taken:
            continue;
        case plugins::support::UploadStore::Failed:
            return false;
        }
    }
    utils::formatted_log_t(utils::ERROR, "no free upload id under %1%") % folder;
    return false;
}

} // namespace launcher
