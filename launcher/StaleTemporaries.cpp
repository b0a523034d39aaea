/*
 * Gathers the folders to clean, then removes leftovers from them and adds up the count. Files
 * named in the preferences contribute their parent folder, while settings that are folders already
 * go in directly. Uploads are swept first by their own routine, and the total returned covers both
 * steps.
 */
#include "launcher/StaleTemporaries.h"

#include "plugins/support/ReportFiles.h"
#include "plugins/support/UploadRecords.h"
#include "utils/AtomicFile.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <set>
#include <string>

namespace launcher {

namespace {

// Purely textual, the disk is not consulted: "/etc/a.conf" gives "/etc", "/a.conf" gives "/" and a
// bare "a.conf" gives ".", the working directory.
std::string folderOf(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::size_t clearStaleTemporaries()
{
    const utils::Preferences* preferences = utils::Preferences::get_instance();
    // A set, since several settings may point to the same folder, which is then swept and logged
    // once.
    std::set<std::string> folders = {
        folderOf(preferences->getConfigurationFile()),
        folderOf(preferences->get_alert_config_file()),
        plugins::support::reportFolder(),
    };
    // Folders, named with or without their closing "/".
    for (std::string folder : {preferences->get_monitorlog_filepath(), preferences->getManagedServerPath()}) {
        // With the closing "/" gone, "/var/x/" and "/var/x" become one entry of the set. The size
        // test keeps the root folder "/" from turning into an empty name.
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        folders.insert(folder);
    }
    // Uploaded images: what an interrupted upload left, and uploads past their time.
    std::size_t removed = plugins::support::sweepConfiguredUploads(true);
    if (removed != 0) {
        utils::formatted_log_t(utils::WARNING, "%1% unfinished or expired upload file(s) removed") % removed;
    }
    for (const std::string& folder : folders) {
        const std::size_t here = utils::removeStaleTemporaries(folder);
        if (here != 0) {
            utils::formatted_log_t(utils::WARNING,
                                   "%1% unfinished file(s) of an earlier run removed from %2%") %
                here % folder;
        }
        removed += here;
    }
    return removed;
}

} // namespace launcher
