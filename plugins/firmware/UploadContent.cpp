/*
 * Decides whether a stored upload is a firmware image by reading it whole, within the size limit,
 * and asking for its controller family. The result is a refusal text, so an empty string means
 * acceptance.
 */
#include "plugins/firmware/UploadContent.h"

#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/FirmwareImageFamily.h"

#include "utils/Logger.h"
#include "utils/RegularFile.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace firmware {

std::string imageRefusal(const std::string& path)
{
    std::vector<std::uint8_t> image;
    std::string error;
    const utils::RegularFileStatus read =
        utils::readRegularFile(path, support::MAX_FIRMWARE_IMAGE_BYTES, image, error);
    // Tested apart from the other read failures so that the client learns the limit; those are
    // logged with their detail and answered in general words.
    if (read == utils::RegularFileStatus::TooLarge) {
        return "the file is larger than a controller's firmware image may be (" +
               std::to_string(support::MAX_FIRMWARE_IMAGE_BYTES) + " bytes)";
    }
    if (read != utils::RegularFileStatus::Ok) {
        utils::formatted_log_t(utils::ERROR, "the upload %1% cannot be read: %2%") % path % error;
        return "the stored file cannot be read";
    }
    if (support::imageFamily(image.data(), image.size()).empty()) {
        return support::imageMismatch(std::string(), std::string());
    }
    return std::string();
}

} // namespace firmware
} // namespace plugins
