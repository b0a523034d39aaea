/*
 * Builds firmware images and multipart bodies in memory and posts such a body over HTTP.
 * multipartForm and uploadForm are tied by FORM_BOUNDARY: the header names it, so a form delimited
 * by another boundary could not be split by the receiver.
 */
#include "e2e/support/E2EFirmwareImages.h"

#include <cstdint>
#include <cstring>

namespace e2e {

namespace {

// Stores the least significant byte first on any host: 0x400 becomes 00 04 00 00.
void putU32(std::string& image, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        image[at + i] = static_cast<char>(value >> (8 * i));
    }
}

} // namespace

const char* const FORM_BOUNDARY = "----e2eFormBoundaryQ1w2E3r4";

// Nothing is checked here: `size` must be at least 0x98, where the time text ends, `signature`
// must have 4 bytes, and `version` must stay below 64 bytes to keep a zero before the date at
// 0x80.
std::string firmwareImage(const std::string& version, std::size_t size, const char* signature)
{
    std::string image(size, '\0');
    std::memcpy(&image[0], signature, 4);
    std::memcpy(&image[0x10], "APP", 3);
    putU32(image, 0x18, static_cast<std::uint32_t>(size));
    // These three words hold the offsets at which version, date and time are copied below; a text
    // that moves needs its word changed too.
    putU32(image, 0x1C, 0x40);
    putU32(image, 0x20, 0x80);
    putU32(image, 0x24, 0x90);
    std::memcpy(&image[0x40], version.data(), version.size());
    std::memcpy(&image[0x80], "2026-03-01", 10);
    std::memcpy(&image[0x90], "10:20:30", 8);
    return image;
}

std::string multipartForm(const std::string& fileName, const std::string& content, bool withFile)
{
    const std::string boundary = FORM_BOUNDARY;
    std::string body =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"comment.path\"\r\n\r\n/etc/passwd\r\n";
    if (withFile) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
    }
    // The two hyphens after the boundary mark the end of the form, with or without the file part.
    return body + "--" + boundary + "--\r\n";
}

HttpResponse uploadForm(const std::string& url, const std::string& cookie, const std::string& form)
{
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = form;
    request.headers = {cookie, std::string("Content-Type: multipart/form-data; boundary=") + FORM_BOUNDARY};
    request.timeoutSeconds = 60;
    return send(request);
}

} // namespace e2e
