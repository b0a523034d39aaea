#pragma once

// The texts of the firmware plugin's answers that no other resource uses.

namespace plugins {
namespace firmware {

constexpr const char* FILE_ID = "fileID";               // the member naming an accepted upload
constexpr const char* TYPE_UPLOAD_FILE = "UPLOAD-FILE"; // the upload operation
constexpr const char* ACTION_UPLOAD = "UPLOAD";         // its one action

} // namespace firmware
} // namespace plugins
