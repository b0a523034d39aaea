/*
 * Turns the raw texts of a FastCGI request into parameter maps, cookies and numbers. The functions
 * keep nothing between calls, and the containers passed in are added to, never cleared.
 * addCgiParameters replaces entries already present while the two query functions keep them, so
 * the order of calls matters when they fill the same map.
 */
#include "http/RequestParsing.h"

#include "http/FCGIHTTPCommand.h"
#include "http/SessionCookie.h"
#include "http/Text.h"

#include <cctype>
#include <cstring>

namespace http {
namespace parsing {

const char UPLOAD_MARKER[] = "operations/upload-file";

namespace {
const char MULTIPART_FORM[] = "multipart/form-data";
} // namespace

void addCgiParameters(char** entries, TextMap& parameters)
{
    if (entries == nullptr) {
        return;
    }
    // Name and value are made once, straight from the entry, and moved in.
    for (char** entry = entries; *entry != nullptr; ++entry) {
        const char* text = *entry;
        const char* equals = std::strchr(text, '=');
        // Compares the name in place, length included, so HTTP_COOKIE2=x is an ordinary parameter.
        // operator[] creates the empty header that the first cookie line extends.
        if (equals != nullptr &&
            FCGIHTTPCommand::HTTP_COOKIE.compare(0, std::string::npos, text,
                                                 static_cast<std::size_t>(equals - text)) == 0) {
            SessionCookie::addHeaderLine(parameters[FCGIHTTPCommand::HTTP_COOKIE], equals + 1);
        } else if (equals == nullptr) {
            parameters.insert_or_assign(std::string(text), std::string());
        } else {
            parameters.insert_or_assign(std::string(text, static_cast<std::size_t>(equals - text)),
                                        std::string(equals + 1));
        }
    }
}

void addCookies(const std::string& header, std::vector<std::unique_ptr<Cookie>>& cookies)
{
    for (const std::string& piece : text::split(header, ";")) {
        std::string cookieText = text::trimmed(piece);
        if (cookieText.empty()) {
            continue;
        }
        // The vector's unique_ptr takes ownership of the raw pointer; null drops this piece only.
        if (Cookie* cookie = Cookie::create(cookieText)) {
            cookies.emplace_back(cookie);
        }
    }
}

long contentLength(const std::string& text, long limit)
{
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long value = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        // Growth stops at the first value past the limit, while the loop still runs over the
        // remaining digits. With limit 100, "12345" goes 1, 12, 123, stays there and is clamped to
        // 101; "-12345" gives -101.
        if (value <= limit) {
            value = value * 10 + (text[pos] - '0');
        }
    }
    if (value > limit) {
        value = limit + 1;
    }
    return negative ? -value : value;
}

void addRequestQuery(const std::string& query, TextMap& parameters)
{
    if (query.empty()) {
        return;
    }
    for (const std::string& piece : text::split(query, "&")) {
        std::vector<std::string> pair = text::split(piece, "=");
        if (pair.size() == 2) {
            // emplace leaves a key alone that the map already holds, so a query cannot replace a
            // parameter stored before the call.
            parameters.emplace(pair[0], pair[1]);
        }
    }
}

void addLowerCaseQuery(const std::string& query, TextMap& parameters)
{
    if (query.empty()) {
        return;
    }
    for (const std::string& piece : text::split(query, "&")) {
        std::vector<std::string> pair = text::split(piece, "=");
        if (pair.size() >= 2) {
            parameters.emplace(text::lowered(pair[0]), pair[1]);
        }
    }
}

bool isUploadRequest(const std::string& method, const std::string& requestUri)
{
    return method == "POST" && text::lowered(requestUri).find(UPLOAD_MARKER) != std::string::npos;
}

// Content type, method and URI: three parameters of the one request.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool isJsonBody(const std::string& contentType, const std::string& method, const std::string& requestUri)
{
    // A prefix test, because a boundary parameter usually follows the type. An empty type counts
    // as JSON unless the request is an upload.
    if (text::startsWith(text::lowered(text::trimmed(contentType)), MULTIPART_FORM)) {
        return false;
    }
    return !isUploadRequest(method, requestUri);
}

// The document URI and the prefix: the request's and the preferences'.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string restPath(const std::string& documentUri, const std::string& uriPrefix)
{
    std::string path = text::lowered(documentUri);
    // "/API/Servers" with prefix "/api" gives "/servers". Only the path was lowered, so a prefix
    // holding a capital letter does not match and the path stays whole.
    if (text::startsWith(path, uriPrefix)) {
        path.erase(0, uriPrefix.size());
    }
    return path;
}

} // namespace parsing
} // namespace http
