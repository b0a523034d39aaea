/*
 * Counts the distinct arrays under span 0 of the logical drives in a controller configuration.
 */
#include "plugins/server/DriveGroupCount.h"

#include "plugins/support/ConfigDataView.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "utils/Logger.h"

#include <set>

namespace plugins {
namespace server {

std::size_t driveGroupCount(const void* configData, std::size_t size)
{
    const support::ConfigDataView config(configData, size);
    const drovex::ConstRecord header(configData, size);
    const std::uint64_t arrays = header.get(drovex::configdata::kArrayCount);
    const std::uint64_t logicalDrives = header.get(drovex::configdata::kLogDrvCount);
    // A mismatch is logged but does not fail the call. With 5 logical drives in the header and 3
    // in the view, the count is made over those 3.
    if (arrays > config.arrayCount() || logicalDrives > config.logicalDriveCount()) {
        utils::formatted_log_t(utils::ERROR,
                               "configuration counts %1% arrays and %2% logical drives past its %3% bytes; "
                               "%4% logical drives read") %
            arrays % logicalDrives % size % config.logicalDriveCount();
    }
    // The set folds logical drives on one array together: array references 0, 0 and 2 give 2.
    // Further spans are not looked at.
    std::set<std::uint16_t> arraysInUse;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        arraysInUse.insert(config.logicalDrive(i).span(0).arrayRef);
    }
    return arraysInUse.size();
}

} // namespace server
} // namespace plugins
