#pragma once

// Firmware images as docs/API.md describes them ("What an image holds"),
// and a browser's multipart upload of a file through nginx.

#include "e2e/support/HttpClient.h"

#include <cstddef>
#include <string>

namespace e2e {

// A firmware image of `size` bytes: the signature word of a family at 0
// (Brimlok's by default) and one APP component for controllers with memory
// carrying `version`, with its build date and time.
std::string firmwareImage(const std::string& version, std::size_t size = 0x400,
                          const char* signature = "BKFW");

// The boundary of multipartForm's bodies.
extern const char* const FORM_BOUNDARY;

// A form with a text part and, when `withFile`, the part "file" of that name
// and content.
std::string multipartForm(const std::string& fileName, const std::string& content, bool withFile = true);

// The form posted to `url` with the session cookie header `cookie`.
HttpResponse uploadForm(const std::string& url, const std::string& cookie, const std::string& form);

} // namespace e2e
