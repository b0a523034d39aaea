// Fuzz target of the multipart upload parsing (launcher/UploadMultipart) the
// firmware upload step runs on a request: the input's first line is the
// request's Content-Type, the rest its body.
//
// The file part found lies inside the body and ends where a delimiter
// begins; the name the step keeps is one safe component, and the text form
// the handler receives names it again (plugins/support/UploadForm).

#include "FuzzTarget.h"

#include "launcher/UploadMultipart.h"
#include "plugins/support/UploadForm.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void checkSafeName(const std::string& name)
{
    const std::string safe = launcher::safeFileName(name);
    check(safe.size() <= 100 && safe.find("--") == std::string::npos && (safe.empty() || safe[0] != '.'));
    for (char c : safe) {
        check(std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-');
    }
    check(launcher::safeFileName(safe) == safe);
    const std::string path = "/fw/7/0000000007";
    const std::string form = plugins::support::uploadFormText(safe, path);
    check(plugins::support::uploadFormName(form) == safe);
    check(plugins::support::uploadFormPath(form) == path);
    (void)plugins::support::hasImageExtension(safe);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string contentType = input.substr(0, newline);
    const std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    const std::string boundary = launcher::multipartBoundary(contentType);
    launcher::MultipartFile file;
    if (launcher::findMultipartFile(body, boundary, file)) {
        check(!boundary.empty());
        check(file.begin <= body.size() && file.length <= body.size() - file.begin);
        check(body.compare(file.begin + file.length, boundary.size() + 4, "\r\n--" + boundary) == 0);
        checkSafeName(file.fileName);
    }
    // Any text as a sent file name, any body as the handler's form.
    checkSafeName(contentType);
    (void)plugins::support::uploadFormName(input);
    (void)plugins::support::uploadFormPath(input);
    return 0;
}
