#include "plugins/support/UploadForm.h"

#include "utils/StringHelper.h"

#include <vector>

namespace plugins {
namespace support {

namespace {

const char* const NAME_MARKER = ".name\"";
const char* const PATH_MARKER = ".path";
// The value of ".path" begins this far after the start of the marker.
const std::string::size_type PATH_VALUE_OFFSET = 9;
const char* const VALUE_END = "--";
const char* const BOUNDARY = "orvik-upload-fields";

// The text from `begin` up to the next "--" (or the end), trimmed.
std::string valueFrom(const std::string& body, std::string::size_type begin)
{
    if (begin >= body.size()) {
        return std::string();
    }
    const std::string::size_type end = body.find(VALUE_END, begin);
    std::string value = body.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    utils::StringHelper::trim(value);
    return value;
}

std::string field(const std::string& name, const std::string& value)
{
    return std::string("--") + BOUNDARY + "\r\nContent-Disposition: form-data; name=\"file." + name +
           "\"\r\n\r\n" + value + "\r\n";
}

// The path's segments between "/", trailing "/" ignored.
std::vector<std::string> segmentsOf(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    std::vector<std::string> segments;
    std::string::size_type begin = 0;
    for (std::string::size_type slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', begin)) {
        segments.push_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
    segments.push_back(path.substr(begin));
    return segments;
}

} // namespace

// Method and path of the one request.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool isUploadPath(const std::string& method, const std::string& restPath)
{
    if (method != "POST") {
        return false;
    }
    const std::vector<std::string> segments = segmentsOf(restPath);
    return (segments.size() == 3 && segments[0].empty() && segments[1] == "controllers" &&
            segments[2] == "firmwares") ||
           (segments.size() == 5 && segments[0].empty() && segments[1] == "servers" &&
            segments[3] == "operations" && segments[4] == "upload-file");
}

std::string uploadFormText(const std::string& name, const std::string& path)
{
    // The path first: a file name such as "a.path.rom" must not be taken
    // for the path's marker.
    return field("path", path) + field("name", name) + "--" + BOUNDARY + "--\r\n";
}

std::string uploadFormName(const std::string& body)
{
    const std::string::size_type marker = body.find(NAME_MARKER);
    if (marker == std::string::npos) {
        return std::string();
    }
    return valueFrom(body, marker + std::string(NAME_MARKER).size());
}

std::string uploadFormPath(const std::string& body)
{
    const std::string::size_type marker = body.find(PATH_MARKER);
    if (marker == std::string::npos) {
        return std::string();
    }
    return valueFrom(body, marker + PATH_VALUE_OFFSET);
}

bool hasImageExtension(const std::string& fileName)
{
    const std::string::size_type dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
    return extension == "rom" || extension == "bin";
}

} // namespace support
} // namespace plugins
