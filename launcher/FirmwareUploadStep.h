#pragma once

// The front web server's upload step. nginx writes the body of a firmware
// upload (POST /controllers/firmwares and POST
// /servers/{server_id}/operations/upload-file) to a file in the upload body
// folder, <install home>/server/upload_tmp, and passes only that file's path
// as the FastCGI parameter ORVIK_UPLOAD_BODY_FILE. Before the request is
// dispatched this step
//   - looks at that file only for one of the two upload requests
//     (support::isUploadPath, plugins/support/UploadForm.h) with a
//     live session, and only when it is a regular file directly in the
//     upload body folder under a name as nginx gives its body files (ten
//     digits): any other request that names a file leaves it alone;
//   - takes the file part of that multipart body, but only for a session
//     with full access (a refused request stores nothing);
//   - stores it as <firmware folder>/<d>/<id>: id a 10-digit number never
//     handed out before in this install (UploadImageStore.h), d its last digit, the firmware folder as
//     support::firmwareFolder resolves it; a part that is empty, too large or whose file name has no image
//     extension is not stored;
//   - hands the upload handler a text body naming the stored file
//     (support::uploadFormText) in place of anything the client sent, so a
//     client's own ".name" or ".path" fields never reach it;
//   - removes the body file it looked at in every case (nginx removes the
//     others, "client_body_in_file_only clean").

#include "http/FCGIHTTPCommand.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
class PluginHost;
}

namespace launcher {

class HUBREX_EXPORT FirmwareUploadStep {
public:
    // The FastCGI parameter that carries the body file's path.
    static const char* const BODY_FILE_PARAMETER;
    // The largest body the step reads (nginx refuses larger ones itself).
    static const std::size_t MAX_BODY_SIZE;

    // Runs the step on a request before it is dispatched, the session
    // judged by `host`; a request that is no upload keeps its body. Never
    // throws.
    static void apply(const plugins::PluginHost& host, http::FCGIHTTPCommand& command);

    // The upload body folder of the install home.
    static std::string bodyFolder();
    // The file of the install home that keeps the last upload id handed out.
    static std::string idFile();
};

} // namespace launcher
