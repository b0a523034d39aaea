/*
 * Finds an uploaded file inside a multipart body without copying its content. The boundary taken
 * from the content type goes into findMultipartFile, which steps from delimiter to delimiter and
 * returns the file as an offset and length into the caller's body, so these hold only as long as
 * that body is unchanged. One parameter parser serves both the content type and the part headers.
 * The file name comes back as the client sent it and is cut down separately by safeFileName.
 */
#include "launcher/UploadMultipart.h"

#include "utils/StringHelper.h"

#include <cctype>

namespace launcher {

namespace {

const char* const CRLF = "\r\n";
const char* const HEADERS_END = "\r\n\r\n";
const std::size_t MAX_NAME_LENGTH = 100;

std::string lowered(std::string text)
{
    utils::StringHelper::to_lower(text);
    return text;
}

// The value of parameter `key` (lower case) in a header value such as
// `form-data; name="f"; filename="a.rom"`; false when it has none.
// The header value and the key looked for: the key a constant at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool headerParameter(const std::string& value, const std::string& key, std::string& result)
{
    // Whatever stands before the first ";" is the main value, such as form-data, and is skipped.
    // Each round then starts at the ";" before a parameter.
    std::string::size_type at = value.find(';');
    while (at != std::string::npos) {
        std::string::size_type begin = at + 1;
        while (begin < value.size() && (value[begin] == ' ' || value[begin] == '\t')) {
            ++begin;
        }
        const std::string::size_type equals = value.find('=', begin);
        if (equals == std::string::npos) {
            return false;
        }
        std::string name = lowered(value.substr(begin, equals - begin));
        utils::StringHelper::trim(name);
        std::string::size_type valueBegin = equals + 1;
        std::string::size_type next;
        std::string text;
        if (valueBegin < value.size() && value[valueBegin] == '"') {
            // A quoted value runs to the next quote, and the search for the following ";" starts
            // only there, so filename="a;b.rom" gives a;b.rom in one piece.
            const std::string::size_type close = value.find('"', valueBegin + 1);
            if (close == std::string::npos) {
                return false;
            }
            text = value.substr(valueBegin + 1, close - valueBegin - 1);
            next = value.find(';', close);
        } else {
            next = value.find(';', valueBegin);
            text =
                value.substr(valueBegin, next == std::string::npos ? std::string::npos : next - valueBegin);
            utils::StringHelper::trim(text);
        }
        // The first parameter of that name wins; a repeated one later in the header is not looked
        // at.
        if (name == key) {
            result = text;
            return true;
        }
        at = next;
    }
    return false;
}

// The file name the part headers give; false when they name none.
bool fileNameOf(const std::string& headers, std::string& fileName)
{
    std::string::size_type begin = 0;
    while (begin < headers.size()) {
        std::string::size_type end = headers.find(CRLF, begin);
        if (end == std::string::npos) {
            // The caller passes the headers without their final CRLF, so the last line ends where
            // the text does.
            end = headers.size();
        }
        const std::string line = headers.substr(begin, end - begin);
        const std::string::size_type colon = line.find(':');
        if (colon != std::string::npos && lowered(line.substr(0, colon)) == "content-disposition") {
            // The first Content-Disposition line decides: if it has no filename, later lines of
            // the part are not searched.
            return headerParameter(line.substr(colon + 1), "filename", fileName);
        }
        begin = end + 2;
    }
    return false;
}

} // namespace

std::string multipartBoundary(const std::string& contentType)
{
    const std::string::size_type semicolon = contentType.find(';');
    std::string type = contentType.substr(0, semicolon);
    utils::StringHelper::trim(type);
    std::string boundary;
    // Only the type is compared in lower case. The boundary keeps its case, since it must match
    // the bytes of the body exactly. The text handed over starts at the ";" because
    // headerParameter looks for one first.
    if (lowered(type) != "multipart/form-data" || semicolon == std::string::npos ||
        !headerParameter(contentType.substr(semicolon), "boundary", boundary)) {
        return std::string();
    }
    return boundary;
}

// The body and its boundary: the one request's pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool findMultipartFile(const std::string& body, const std::string& boundary, MultipartFile& file)
{
    // An empty boundary would make every "--" at a line start look like a delimiter.
    if (boundary.empty()) {
        return false;
    }
    const std::string delimiter = "--" + boundary;
    // The CRLF before a delimiter belongs to the delimiter, so it is matched with it and not
    // counted as file content.
    const std::string inner = std::string(CRLF) + delimiter;
    // A body that opens with the delimiter has no CRLF before it, so that case is compared on its
    // own.
    std::string::size_type at = body.compare(0, delimiter.size(), delimiter) == 0 ? 0 : body.find(inner);
    if (at == std::string::npos) {
        return false;
    }
    at += at == 0 ? delimiter.size() : inner.size();
    // A CRLF right after a delimiter means another part follows; the closing delimiter has "--"
    // there and ends the loop. The position never exceeds the body's size, which compare would
    // answer with an exception.
    while (body.compare(at, 2, CRLF) == 0) {
        const std::string::size_type headersBegin = at + 2;
        const std::string::size_type headersEnd = body.find(HEADERS_END, headersBegin);
        if (headersEnd == std::string::npos) {
            return false;
        }
        const std::string::size_type contentBegin = headersEnd + 4;
        // Searched before the headers are read, so a part that is cut short is never reported as a
        // file.
        const std::string::size_type contentEnd = body.find(inner, contentBegin);
        if (contentEnd == std::string::npos) {
            return false;
        }
        std::string fileName;
        if (fileNameOf(body.substr(headersBegin, headersEnd - headersBegin), fileName)) {
            file.fileName = fileName;
            // With boundary X, a body starting "--X", CRLF and 44 characters of headers has its
            // headers at 5 to 49 and its content at 53; content "abc" ends at 56, length 3. An
            // empty file gives length 0 and still counts as found.
            file.begin = contentBegin;
            file.length = contentEnd - contentBegin;
            return true;
        }
        // A part without a file name, such as an ordinary form field, is passed over, leaving the
        // position just behind the next delimiter as the loop test expects.
        at = contentEnd + inner.size();
    }
    return false;
}

std::string safeFileName(const std::string& name)
{
    // Both separators count on any platform, since the client's may differ from the server's:
    // "C:\dir\a.rom" gives a.rom. A name that ends in a separator gives an empty result.
    const std::string::size_type separator = name.find_last_of("/\\");
    const std::string last = separator == std::string::npos ? name : name.substr(separator + 1);
    std::string safe;
    for (char c : last) {
        const bool kept =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
        // The tests look at what has been kept, not at the previous input character, so dropped
        // characters cannot bring two hyphens together: "a- -b" gives "a-b". Likewise "..a" gives
        // "a", as each dot arrives while the result is still empty.
        if (!kept || (c == '-' && !safe.empty() && safe.back() == '-') || (c == '.' && safe.empty())) {
            continue;
        }
        safe.push_back(c);
        // The limit counts kept characters, not those read, and cuts from the end, so a very long
        // name can lose its extension.
        if (safe.size() == MAX_NAME_LENGTH) {
            break;
        }
    }
    return safe;
}

} // namespace launcher
