#include "launcher/UploadImageStore.h"

#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/UploadRecords.h"
#include "utils/AtomicFile.h"
#include "utils/Logger.h"
#include "utils/RegularFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

namespace launcher {

namespace {

const std::size_t ID_DIGITS = 10;
const std::uint64_t LAST_ID = 9999999999ULL;
const int SUB_FOLDERS = 10;
// Tries before giving up when every id tried is taken.
const int ATTEMPTS = 1000;
// "<10 digits>\n".
const std::uint64_t MAX_ID_FILE_BYTES = 64;

std::mutex g_idMutex;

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

// The largest id of an image or a record under `folder`: the ids handed
// out before the last-id file held them (or after it was lost).
std::uint64_t largestStoredId(const std::string& folder)
{
    std::uint64_t largest = 0;
    std::vector<std::string> folders = {folder + "/.records"};
    for (int n = 0; n < SUB_FOLDERS; ++n) {
        folders.push_back(folder + "/" + std::to_string(n));
    }
    for (const std::string& sub : folders) {
        DIR* dir = ::opendir(sub.c_str());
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
    return largest;
}

// The last id handed out as the file `idFile` keeps it; 0 when it has none.
// False when the file is there but unreadable or holds no id: no id is
// handed out then, since one could repeat.
bool readLastId(const std::string& idFile, std::uint64_t& last)
{
    std::string text;
    std::string error;
    const utils::RegularFileStatus read = utils::readRegularFile(idFile, MAX_ID_FILE_BYTES, text, error);
    if (read == utils::RegularFileStatus::Missing) {
        last = 0;
        return true;
    }
    if (read != utils::RegularFileStatus::Ok || text.size() != ID_DIGITS + 1 || text.back() != '\n' ||
        !isId(text.substr(0, ID_DIGITS))) {
        utils::formatted_log_t(utils::ERROR,
                               "the upload id file %1% cannot be used (%2%): no upload is taken") %
            idFile % (error.empty() ? std::string("it holds no id") : error);
        return false;
    }
    last = std::stoull(text.substr(0, ID_DIGITS));
    return true;
}

std::string idText(std::uint64_t id)
{
    char text[ID_DIGITS + 1];
    std::snprintf(text, sizeof(text), "%010llu", static_cast<unsigned long long>(id));
    return text;
}

} // namespace

bool storeUploadedImage(const std::string& folder, const std::string& idFile, const char* data,
                        std::size_t length, std::string& storedPath)
{
    if (!usableFolder(folder)) {
        utils::formatted_log_t(utils::ERROR, "the firmware folder %1% cannot take uploads") % folder;
        return false;
    }
    std::lock_guard<std::mutex> lock(g_idMutex);
    std::uint64_t last = 0;
    if (!readLastId(idFile, last)) {
        return false;
    }
    last = std::max(last, largestStoredId(folder));
    // Uploads past their time go first.
    plugins::support::sweepUploads(folder, plugins::support::uploadClock(),
                                   plugins::support::uploadRetention(), false);
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        if (last >= LAST_ID) {
            utils::formatted_log_t(utils::ERROR, "every upload id is used: no upload is taken");
            return false;
        }
        const std::string id = idText(++last);
        // Kept before the id names a file: no later start hands it out again.
        std::string error;
        if (!utils::replaceFileContents(idFile, id + "\n", S_IRUSR | S_IWUSR, error)) {
            utils::formatted_log_t(utils::ERROR, "cannot keep the upload id in %1%: %2%") % idFile % error;
            return false;
        }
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
