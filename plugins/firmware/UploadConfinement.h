#pragma once

// Whether the stored path of an upload lies inside the firmware folder, and
// the firmware folder the upload then sets.
//
// The path is brought into one form first: "\" turned into "/", a relative
// path made absolute against the web-server home, "." and empty segments
// dropped. A ".." segment refuses it. Then the file and the folder are
// resolved (symbolic links included) and compared component by component
// with their letter case: the file must be an existing regular file at
// least two levels below the folder (<folder>/<sub-folder>/<file>), so the
// folder an upload sets is the firmware folder or one inside it.

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace firmware {

// The absolute form of `path` described above: "/"-separated, no "." or
// empty segment. False when a segment is "..".
HUBREX_EXPORT bool normalisedPath(const std::string& path, const std::string& base, std::string& normalised);

// True when `storedPath` is confined to `folder` as described above;
// `newFolder` is then the parent of the folder the file lies in, in the
// normalised absolute form.
HUBREX_EXPORT bool confineUpload(const std::string& storedPath, const std::string& folder,
                                 const std::string& webServerHome, std::string& newFolder);

} // namespace firmware
} // namespace plugins
