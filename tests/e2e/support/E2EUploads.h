#pragma once

// An uploaded firmware image put in place as the server's upload step
// stores it (docs/OPERATING.md, "Firmware uploads"): the image at
// <folder>/<last digit of id>/<id> and its record at <folder>/.records/<id>
// ("<bytes> <digest> <upload time>", the digest FNV-1a 64 in hexadecimal),
// written here from the documented form rather than by the server's code.

#include <cstdint>
#include <string>

namespace e2e {

// The image's path.
std::string storeUpload(const std::string& folder, const std::string& id, const std::string& image);

// The record's path.
std::string uploadRecordPath(const std::string& folder, const std::string& id);

} // namespace e2e
