/*
 * Turns the body of an upload request into the path and name of a stored file, accepting only a
 * path equal to the one rebuilt from its id.
 */
#include "gateway/GatewayHelper.h"

#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/UploadForm.h"
#include "utils/Logger.h"

#include <sys/stat.h>

namespace gateway {

GatewayHelper& GatewayHelper::get_instance()
{
    static GatewayHelper helper;
    return helper;
}

bool GatewayHelper::storedUploadFile(const std::string& body, UploadFile& upload) const
{
    namespace support = plugins::support;
    const std::string path = support::uploadFormPath(body);
    if (path.empty()) {
        return false;
    }
    // Exactly where the upload step stores the upload of its id, and a file.
    const std::string id = path.substr(path.rfind('/') + 1);
    struct stat status {};
    // lstat does not follow symbolic links, so a link under a valid id fails S_ISREG. The file
    // system is asked only once id and path hold.
    if (!support::isUploadId(id) || path != support::firmwareFilePath(support::firmwareFolder(), id) ||
        ::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        utils::formatted_log_t(utils::ERROR, "Upload file %1% is no stored upload") % path;
        return false;
    }
    upload.path = path;
    upload.fileName = support::uploadFormName(body);
    return true;
}

} // namespace gateway
