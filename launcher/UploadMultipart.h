#pragma once

// The file part of a multipart/form-data request body, as a browser sends a
// firmware upload, and the name the file may be kept under.

#include "hubrex_export.h"

#include <cstddef>
#include <string>

namespace launcher {

// The boundary of a "multipart/form-data; boundary=..." content type
// (quotes removed); empty for any other content type.
HUBREX_EXPORT std::string multipartBoundary(const std::string& contentType);

struct MultipartFile {
    std::string fileName;  // the "filename" of its Content-Disposition, as sent
    std::size_t begin = 0; // its content within the body
    std::size_t length = 0;
};

// The first part whose Content-Disposition names a "filename"; false when
// the body has none, or is cut before that part's closing delimiter.
HUBREX_EXPORT bool findMultipartFile(const std::string& body, const std::string& boundary,
                                     MultipartFile& file);

// `name` reduced to one safe file-name component: its last piece after "/"
// or "\", only letters, digits, ".", "_" and "-" kept, no "--", no leading
// ".", at most 100 characters; empty when nothing is left.
HUBREX_EXPORT std::string safeFileName(const std::string& name);

} // namespace launcher
