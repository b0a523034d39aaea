#pragma once

// Where the upload step keeps an uploaded image: <folder>/<d>/<id>, id a
// fresh all-digit name of 10 digits (a zero-padded sequence number, never
// one that a file in the folder already carries), d its last digit, so that
// the flash resources find it as <folder>/<last digit of id>/<id>. The file
// is written whole elsewhere first and takes that name only then, with a
// record of its size and digest (plugins/support/UploadRecords.h); it is
// never written through a symbolic link or over another file, and is
// readable by the server's user and group only. Uploads past their time are
// removed before each new one is stored.

#include "hubrex_export.h"

#include <cstddef>
#include <string>

namespace launcher {

// Stores `length` bytes under `folder` (made when missing); false when the
// folder is unusable (it holds "--", a double quote or a control character,
// which the text body naming the file cannot carry) or the file cannot be
// written, and then no file is left. `storedPath` is the file's path.
HUBREX_EXPORT bool storeUploadedImage(const std::string& folder, const char* data, std::size_t length,
                                      std::string& storedPath);

} // namespace launcher
