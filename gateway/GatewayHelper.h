#pragma once

// The file of an upload request that the front web server stored on the
// gateway: its upload module hands the request on with form fields whose
// names end in ".path", holding where the file lies.

#include "gateway/HttpClient.h"

#include "http/HTTPCommand.h"

#include <string>

namespace gateway {

class GatewayHelper {
public:
    static GatewayHelper& get_instance();

    // 200 with the pair filled; 500 for a body without a ".path" value, or a
    // path outside `webServerHome` (nothing is then uploaded).
    http::HTTPCommand::HTTPStatus_
    getUploadFilePath(const std::string& body, const std::string& webServerHome, UploadFile& upload) const;
};

} // namespace gateway
