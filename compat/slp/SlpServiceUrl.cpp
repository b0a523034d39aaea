/*
 * Splits service URLs into type, host, port and rest, and compares service types and
 * comma-separated lists without regard to case. These are plain functions without shared state.
 * The table parses a URL when it is registered and later matches the stored type and host against
 * incoming requests.
 */
#include "compat/slp/SlpServiceUrl.h"

#include <algorithm>
#include <cctype>

namespace slp {

namespace {

std::string lower(std::string text)
{
    // The unsigned char matters: std::tolower is undefined for the negative values a plain char
    // can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool parseServiceUrl(const std::string& url, ServiceUrl& parsed)
{
    // Clears what an earlier call left. After a false return the fields may be partly filled and
    // must not be used.
    parsed = ServiceUrl();
    const std::size_t separator = url.find("://");
    if (lower(url.substr(0, 8)) != "service:" || separator == std::string::npos || separator <= 8) {
        return false;
    }
    parsed.type = url.substr(0, separator);
    std::string authority = url.substr(separator + 3);
    const std::size_t slash = authority.find('/');
    if (slash != std::string::npos) {
        parsed.rest = authority.substr(slash);
        authority.erase(slash);
    }
    std::string portText;
    // Brackets let a host contain colons: "[::1]:427" gives host "::1" and port 427. After the
    // bracket only a colon and a port may follow.
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            return false;
        }
        parsed.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty() && after[0] != ':') {
            return false;
        }
        portText = after.empty() ? "" : after.substr(1);
        if (!after.empty() && portText.empty()) {
            return false;
        }
    } else {
        // The first colon ends the host, so an unbracketed "::1" yields an empty host and is
        // refused below.
        const std::size_t colon = authority.find(':');
        parsed.host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                return false;
            }
        }
    }
    if (parsed.host.empty()) {
        return false;
    }
    if (!portText.empty()) {
        // At most five digits reach std::stoi, so it cannot throw or overflow; 99999 is then
        // caught by the range test.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(),
                                                [](unsigned char c) { return std::isdigit(c) != 0; })) {
            return false;
        }
        parsed.port = std::stoi(portText);
        if (parsed.port < 1 || parsed.port > 65535) {
            return false;
        }
    }
    return true;
}

// The requested and the registered type, named by their roles at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool typeMatches(const std::string& requested, const std::string& registered)
{
    const std::string wanted = lower(requested);
    const std::string offered = lower(registered);
    // A request for "service:printer" matches the registered "service:printer:lpr" but not
    // "service:printers", because a colon must follow the shared part. The reverse does not hold:
    // a request for the longer type does not match the shorter one.
    return !wanted.empty() && (wanted == offered || (offered.size() > wanted.size() &&
                                                     offered.compare(0, wanted.size(), wanted) == 0 &&
                                                     offered[wanted.size()] == ':'));
}

// The list and the item looked for in it, named by their roles at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool listContains(const std::string& list, const std::string& item)
{
    const std::string wanted = lower(trimmed(item));
    std::size_t begin = 0;
    // The <= lets an empty last element be compared too. For "a,b" begin is 0, then 2, then 4,
    // which is past the size of 3 and ends the loop.
    while (begin <= list.size()) {
        std::size_t end = list.find(',', begin);
        if (end == std::string::npos) {
            end = list.size();
        }
        if (lower(trimmed(list.substr(begin, end - begin))) == wanted) {
            return true;
        }
        begin = end + 1;
    }
    return false;
}

} // namespace slp
