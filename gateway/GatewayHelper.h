#pragma once

// The file of an upload forwarded to a managed server. The front web
// server's upload step stores the file of an
// upload request here and hands the request on with a body of its own
// making that names the stored file (plugins/support/UploadForm). Only that
// file is ever sent: a path the client wrote anywhere is never read.

#include "gateway/HttpClient.h"

#include <string>

namespace gateway {

class GatewayHelper {
public:
    static GatewayHelper& get_instance();

    // The stored file the upload step's body names, with the file's own
    // name; false (nothing to send) when the body names none, or names a
    // path that is not an upload of the firmware folder.
    bool storedUploadFile(const std::string& body, UploadFile& upload) const;
};

} // namespace gateway
