#include "http/LogMask.h"

#include <cctype>

namespace http {

namespace {

const char SESSION_KEY[] = "sessionid=";
const size_t SESSION_KEY_LENGTH = sizeof(SESSION_KEY) - 1;
const size_t UUID_LENGTH = 36;

bool isHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// True when a UUID-shaped token starts at pos.
bool isUuidAt(const std::string& text, size_t pos)
{
    if (text.size() - pos < UUID_LENGTH) {
        return false;
    }
    for (size_t i = 0; i < UUID_LENGTH; ++i) {
        char c = text[pos + i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !isHex(c)) {
            return false;
        }
    }
    return true;
}

bool isSessionKeyAt(const std::string& text, size_t pos)
{
    if (text.size() - pos < SESSION_KEY_LENGTH) {
        return false;
    }
    for (size_t i = 0; i < SESSION_KEY_LENGTH; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) != SESSION_KEY[i]) {
            return false;
        }
    }
    // Only a whole name counts: "XSESSIONID=" is another cookie.
    return pos == 0 || !std::isalnum(static_cast<unsigned char>(text[pos - 1]));
}

// End of a cookie value that starts at pos.
size_t valueEnd(const std::string& text, size_t pos)
{
    while (pos < text.size()) {
        char c = text[pos];
        if (c == ';' || c == ',' || c == '\'' || c == '"' || std::isspace(static_cast<unsigned char>(c))) {
            break;
        }
        ++pos;
    }
    return pos;
}

} // namespace

std::string maskSessionId(const std::string& id)
{
    if (id.empty()) {
        return id;
    }
    size_t keep = id.size() > 16 ? 8 : id.size() / 2;
    return id.substr(0, keep) + "...";
}

std::string maskSessionIds(const std::string& text)
{
    std::string masked;
    masked.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        if (isSessionKeyAt(text, pos)) {
            size_t start = pos + SESSION_KEY_LENGTH;
            size_t end = valueEnd(text, start);
            masked.append(text, pos, SESSION_KEY_LENGTH);
            masked += maskSessionId(text.substr(start, end - start));
            pos = end;
        } else if ((pos == 0 || !isHex(text[pos - 1])) && isUuidAt(text, pos)) {
            masked += maskSessionId(text.substr(pos, UUID_LENGTH));
            pos += UUID_LENGTH;
        } else {
            masked += text[pos++];
        }
    }
    return masked;
}

} // namespace http
