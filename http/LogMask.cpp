/*
 * Shortens session identifiers and blanks password values in copies of texts bound for the log.
 * Both maskers walk the text once from left to right, copy what they do not recognise and jump
 * past each value they replace, so a replaced value is not scanned again. The session pass works
 * on plain text of any form, while the password pass follows JSON strings and nesting without
 * parsing the document, which lets it cope with JSON embedded in a dump or cut short. maskForLog
 * chains the two, sessions first.
 */
#include "http/LogMask.h"

#include <cctype>
#include <cstdlib>

namespace http {

namespace {

// Kept in lower case, because isSessionKeyAt lowers only the text's side of the comparison.
const char SESSION_KEY[] = "sessionid=";
const size_t SESSION_KEY_LENGTH = sizeof(SESSION_KEY) - 1;
const size_t UUID_LENGTH = 36;

bool isHex(char c)
{
    // The cast matters: a negative char passed to isxdigit is undefined behaviour.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// True when a UUID-shaped token starts at pos.
bool isUuidAt(const std::string& text, size_t pos)
{
    // The subtraction is unsigned, so pos must not lie past the end, or it would wrap to a huge
    // length.
    if (text.size() - pos < UUID_LENGTH) {
        return false;
    }
    for (size_t i = 0; i < UUID_LENGTH; ++i) {
        char c = text[pos + i];
        // Groups of 8-4-4-4-12 digits put the dashes at 8, 8+5=13, 18 and 23.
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
        // The single quote ends a value because dumps write headers as NAME='value'; the double
        // quote does the same for JSON strings.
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
    // At most half of an identifier is shown: 36 characters keep 8, 10 keep 5, and a single one
    // keeps none and becomes just "...".
    size_t keep = id.size() > 16 ? 8 : id.size() / 2;
    return id.substr(0, keep) + "...";
}

std::string maskSessionIds(const std::string& text)
{
    std::string masked;
    masked.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        // The key is tried before the UUID shape, so a session value of any form is shortened. The
        // key is copied in its own letter case, and an empty value stays empty: "SESSIONID=;" is
        // unchanged.
        if (isSessionKeyAt(text, pos)) {
            size_t start = pos + SESSION_KEY_LENGTH;
            size_t end = valueEnd(text, start);
            masked.append(text, pos, SESSION_KEY_LENGTH);
            masked += maskSessionId(text.substr(start, end - start));
            pos = end;
        } else if ((pos == 0 || !isHex(text[pos - 1])) && isUuidAt(text, pos)) {
            // Reached only when no hexadecimal digit stands right before the token.
            masked += maskSessionId(text.substr(pos, UUID_LENGTH));
            pos += UUID_LENGTH;
        } else {
            masked += text[pos++];
        }
    }
    return masked;
}

} // namespace http

namespace http {

namespace {

const char PASSWORD_WORD[] = "password";
const char MASKED_VALUE[] = "\"***\"";

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t skipSpace(const std::string& text, size_t pos)
{
    while (pos < text.size() && isJsonSpace(text[pos])) {
        ++pos;
    }
    return pos;
}

// The position after the string whose opening quote is at pos (the end of
// the text for an unclosed string); `content` gets its characters, lower-cased,
// with simple escapes and ASCII "\u00XX" escapes decoded.
size_t stringEnd(const std::string& text, size_t pos, std::string* content)
{
    ++pos;
    while (pos < text.size()) {
        char c = text[pos];
        if (c == '"') {
            return pos + 1;
        }
        // Both characters of an escape are consumed together, so an escaped quote does not end the
        // string.
        if (c == '\\' && pos + 1 < text.size()) {
            char escaped = text[pos + 1];
            pos += 2;
            if (escaped == 'u' && pos + 4 <= text.size()) {
                unsigned long code = std::strtoul(text.substr(pos, 4).c_str(), nullptr, 16);
                escaped = code < 0x80 ? static_cast<char>(code) : '?';
                pos += 4;
            }
            c = escaped;
        } else {
            ++pos;
        }
        if (content != nullptr) {
            *content += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return pos;
}

// The position after the JSON value that starts at pos: a string, an object
// or array (nesting and strings in it followed), or a bare token.
size_t jsonValueEnd(const std::string& text, size_t pos)
{
    if (pos >= text.size()) {
        return pos;
    }
    if (text[pos] == '"') {
        return stringEnd(text, pos, nullptr);
    }
    if (text[pos] == '{' || text[pos] == '[') {
        // Braces and brackets share one depth count, and strings are skipped whole. In {"a":["}"]}
        // the depth goes 1, 2, stays 2 over the quoted brace, then 1 and 0, where the value ends.
        // An unclosed value runs to the end of the text.
        int depth = 0;
        while (pos < text.size()) {
            char c = text[pos];
            if (c == '"') {
                pos = stringEnd(text, pos, nullptr);
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return pos + 1;
            }
            ++pos;
        }
        return pos;
    }
    while (pos < text.size() && text[pos] != ',' && text[pos] != '}' && text[pos] != ']' &&
           !isJsonSpace(text[pos])) {
        ++pos;
    }
    return pos;
}

} // namespace

std::string maskPasswords(const std::string& text)
{
    std::string masked;
    masked.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '"') {
            masked += text[pos++];
            continue;
        }
        std::string name;
        // The decoded, lowered name serves only for the comparison; the output gets the string as
        // written.
        size_t end = stringEnd(text, pos, &name);
        size_t colon = skipSpace(text, end);
        masked.append(text, pos, end - pos);
        pos = end;
        // A string without a colon behind it is a value, not a member name. Scanning goes on right
        // after it, which is how nested members are reached.
        if (colon >= text.size() || text[colon] != ':' || name.find(PASSWORD_WORD) == std::string::npos) {
            continue;
        }
        size_t value = skipSpace(text, colon + 1);
        masked.append(text, pos, value - pos);
        // The quoted mask replaces a value of any kind: {"oldPassword": 12, "n": 1} becomes
        // {"oldPassword": "***", "n": 1}.
        masked += MASKED_VALUE;
        pos = jsonValueEnd(text, value);
    }
    return masked;
}

bool isSecretHeader(const std::string& name)
{
    return name == "HTTP_AUTHORIZATION" || name == "HTTP_PROXY_AUTHORIZATION";
}

std::string maskForLog(const std::string& text)
{
    return maskPasswords(maskSessionIds(text));
}

} // namespace http
