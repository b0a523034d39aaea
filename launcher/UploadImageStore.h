#pragma once

// Where the upload step keeps an uploaded image: <folder>/<d>/<id>, id a
// fresh all-digit name of 10 digits, d its last digit, so that the flash
// resources find it as <folder>/<last digit of id>/<id>. An id is handed out
// once for the life of the install: the last one is kept in a file of the
// install home (written before the id names anything, so a restart or a
// crash never hands it out again), and an id is always above every id an
// image or a record under the folder still carries. Once the 10 digits are
// used up no upload is taken. The file is written whole elsewhere first and
// takes that name only then, with a record of its size and digest
// (plugins/support/UploadRecords.h); it is never written through a symbolic
// link or over another file, and is readable by the server's user and group
// only. Uploads past their time are removed before each new one is stored.

#include "hubrex_export.h"

#include <cstddef>
#include <string>

namespace launcher {

// Stores `length` bytes under `folder` (made when missing), the last id
// handed out kept in `idFile` ("<10 digits>\n"); false when the folder is
// unusable (it holds "--", a double quote or a control character, which the
// text body naming the file cannot carry), `idFile` cannot be read or
// written, no id is left or the file cannot be written, and then no file
// is left. `storedPath` is the file's path.
HUBREX_EXPORT bool storeUploadedImage(const std::string& folder, const std::string& idFile, const char* data,
                                      std::size_t length, std::string& storedPath);

} // namespace launcher
