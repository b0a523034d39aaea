#pragma once

// The texts of the firmware plugin's answers that no other resource uses.

namespace plugins {
namespace firmware {

constexpr const char* FILE_ID = "fileID"; // the member naming an accepted upload

} // namespace firmware
} // namespace plugins
