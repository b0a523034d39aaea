#include "gateway/GatewayHelper.h"

#include "utils/Logger.h"
#include "utils/StringHelper.h"

#include <boost/filesystem.hpp>

namespace gateway {

GatewayHelper& GatewayHelper::get_instance()
{
    static GatewayHelper helper;
    return helper;
}

http::HTTPCommand::HTTPStatus_ GatewayHelper::getUploadFilePath(const std::string& body,
                                                                const std::string& webServerHome,
                                                                UploadFile& upload) const
{
    namespace fs = boost::filesystem;
    const std::size_t field = body.find(".path");
    if (body.empty() || field == std::string::npos || field + 9 > body.size()) {
        return http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
    }
    const std::size_t start = field + 9;
    const std::size_t end = body.find("--", start);
    std::string path = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    utils::StringHelper::trim(path);
    utils::StringHelper::replace(path, "\\", "/");
    utils::formatted_log_t(utils::DEBUG, "GatewayHelper strFilePath replace %1%") % path;
    boost::system::error_code error;
    const fs::path home = fs::weakly_canonical(fs::path(webServerHome), error);
    const fs::path file = fs::weakly_canonical(fs::absolute(fs::path(path), home), error);
    const std::string homeText = home.string() + "/";
    if (error || path.empty() || file.string().compare(0, homeText.size(), homeText) != 0) {
        utils::formatted_log_t(utils::ERROR, "Upload file %1% is not inside %2%") % path % homeText;
        return http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;
    }
    upload.path = file.string();
    upload.partName = upload.path.substr(upload.path.rfind('/'));
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace gateway
