#pragma once

// The text body an upload request reaches its handler with: the front web
// server keeps the file and passes, in place of the file part, two form
// fields that name it:
//
//     --<boundary>\r\nContent-Disposition: form-data; name="file.path"\r\n\r\n<stored path>\r\n
//     --<boundary>\r\nContent-Disposition: form-data; name="file.name"\r\n\r\nimage.rom\r\n
//     --<boundary>--\r\n
//
// The file's own name follows the first ".name" and a double quote; the
// stored path begins 9 characters after the first ".path"; each value ends
// before the next "--" (or at the end) and is trimmed of white space.

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace support {

// True for a POST whose REST path (lower case, without the URI prefix,
// trailing "/" ignored) is one of the two upload paths, POST
// /controllers/firmwares and POST /servers/{server_id}/operations/upload-file:
// the requests whose body the front web server's upload step replaces.
HUBREX_EXPORT bool isUploadPath(const std::string& method, const std::string& restPath);

// The body naming the uploaded file `name` stored at `path`. Neither value
// may hold "--" (the caller keeps them free of it).
HUBREX_EXPORT std::string uploadFormText(const std::string& name, const std::string& path);

// The file's own name of a body; empty without the marker.
HUBREX_EXPORT std::string uploadFormName(const std::string& body);

// The stored path of a body; empty without the marker or when the body ends
// within the 9 characters.
HUBREX_EXPORT std::string uploadFormPath(const std::string& body);

// True when a file's own name ends in an image extension: ".rom" or ".bin",
// letter case as written; a name without a dot is its own extension ("rom"
// passes, "ROM" does not).
HUBREX_EXPORT bool hasImageExtension(const std::string& fileName);

} // namespace support
} // namespace plugins
