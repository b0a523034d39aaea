/*
 * Takes the file's name from the upload body and tests only its extension; the image's content is
 * not looked at here.
 */
#include "plugins/firmware/FileExtension.h"

#include "plugins/support/UploadForm.h"

#include "utils/Logger.h"

namespace plugins {
namespace firmware {

bool isValidFileExtension(const std::string& body)
{
    const std::string name = support::uploadFormName(body);
    utils::formatted_log_t(utils::INFO, " isValidFileExtension::file name = %1%") % name;
    return support::hasImageExtension(name);
}

} // namespace firmware
} // namespace plugins
