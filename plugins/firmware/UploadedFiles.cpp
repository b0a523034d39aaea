/*
 * Gathers the uploaded image files of the numbered sub-folders into one JSON array. Each file
 * becomes an entry with its name, write time and any header components, and NewestFirst places it
 * while the folders are being walked, so no sort follows.
 */
#include "plugins/firmware/UploadedFiles.h"

#include "plugins/firmware/FirmwareImageHeaders.h"

#include "common/JsonConstants.h"
#include "utils/DateTime.h"
#include "utils/FileHelper.h"
#include "utils/FileSearch.h"

#include <set>

namespace plugins {
namespace firmware {

namespace {

using JC = constants::JsonConstants;

const int SUB_FOLDERS = 10;

} // namespace

void NewestFirst::add(std::int64_t time, const json::UnknownElement& entry)
{
    // Strictly later: a file with the same time as the newest goes to the end, so the one visited
    // first keeps the front.
    if (time > m_newest) {
        m_newest = time;
        m_entries.Insert(entry, m_entries.begin());
    } else {
        m_entries.Insert(entry);
    }
}

json::Array availableFiles(const std::string& folder)
{
    std::int64_t y2k = 0;
    utils::DateTime::getY2kTime(y2k);
    NewestFirst files;
    for (int n = 0; n < SUB_FOLDERS; ++n) {
        const std::string subFolder = folder + "/" + std::to_string(n);
        std::set<std::string> names;
        utils::FileSearch().getFileNames(subFolder, names);
        for (const std::string& name : names) {
            std::string path = subFolder;
            path.append("/").append(name);
            std::int64_t written = 0;
            utils::FileHelper::getLastModifiedTime(path, written);
            json::Object entry;
            entry[JC::ID] = json::String(name);
            entry[JC::NAME] = json::String(name);
            // The text is made from the offset to the year-2000 time, while the ordering below
            // uses the unshifted value.
            entry[JC::TIME] = json::String(utils::DateTime::getRFC3339Time(written - y2k));
            json::Array components;
            readFWheaders(path, components);
            // Without components the member is left out, not sent as an empty array.
            if (!components.Empty()) {
                entry[JC::IMG_CMPS] = components;
            }
            files.add(written, entry);
        }
    }
    return files.entries();
}

} // namespace firmware
} // namespace plugins
