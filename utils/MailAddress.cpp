/*
 * Decides whether a string is a plain mailbox: it checks the lengths, splits at the last @ and
 * tests each side against its own grammar. One splitter walks the dot-separated pieces of either
 * side and hands each to a predicate, which therefore sees only non-empty text. A domain that
 * opens with a bracket goes to inet_pton instead.
 */
#include "utils/MailAddress.h"

#include <arpa/inet.h>

#include <cstring>

namespace utils {

const char* const MAILBOX_FORM = "a mail address (local-part@domain, without <, >, blanks or controls)";

namespace {

const std::size_t LOCAL_PART_BYTES = 64;
// A path of 256 bytes, less its angle brackets.
const std::size_t MAILBOX_BYTES = 254;
const std::size_t LABEL_BYTES = 63;

bool letterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "atext" of RFC 5322: letters, digits and the signs an atom may hold.
bool atomCharacter(char c)
{
    return letterOrDigit(c) || std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

// Parts of `text` between dots, each non-empty and passing `part`.
template <class Part> bool dotSeparated(const std::string& text, Part part)
{
    std::size_t begin = 0;
    while (true) {
        const std::size_t dot = text.find('.', begin);
        const std::size_t end = dot == std::string::npos ? text.size() : dot;
        // An empty piece fails before the predicate runs, which refuses a leading, trailing or
        // doubled dot: for "a..b" the second round has begin and end both at 2.
        if (end == begin || !part(text.substr(begin, end - begin))) {
            return false;
        }
        if (dot == std::string::npos) {
            return true;
        }
        begin = dot + 1;
    }
}

bool atom(const std::string& text)
{
    for (char c : text) {
        if (!atomCharacter(c)) {
            return false;
        }
    }
    return true;
}

// A label: letters, digits and hyphens, a letter or digit at both ends.
bool label(const std::string& text)
{
    // front() and back() need a non-empty string, which dotSeparated ensures.
    if (text.size() > LABEL_BYTES || !letterOrDigit(text.front()) || !letterOrDigit(text.back())) {
        return false;
    }
    for (char c : text) {
        if (!letterOrDigit(c) && c != '-') {
            return false;
        }
    }
    return true;
}

// "[192.0.2.1]" or "[IPv6:2001:db8::1]".
bool addressLiteral(const std::string& domain)
{
    if (domain.size() < 3 || domain.front() != '[' || domain.back() != ']') {
        return false;
    }
    const std::string inside = domain.substr(1, domain.size() - 2);
    unsigned char address[16];
    static const std::string IPV6_TAG = "IPv6:";
    if (inside.compare(0, IPV6_TAG.size(), IPV6_TAG) == 0) {
        return inet_pton(AF_INET6, inside.substr(IPV6_TAG.size()).c_str(), address) == 1;
    }
    return inet_pton(AF_INET, inside.c_str(), address) == 1;
}

} // namespace

bool isMailbox(const std::string& address)
{
    // Any earlier @ stays in the local part, where atom refuses it, as in "a@b@c".
    const std::size_t at = address.rfind('@');
    // The position of the @ is also the length of the local part, so 0 means that nothing stands
    // before it.
    if (address.size() > MAILBOX_BYTES || at == std::string::npos || at == 0 || at > LOCAL_PART_BYTES) {
        return false;
    }
    const std::string local = address.substr(0, at);
    const std::string domain = address.substr(at + 1);
    if (!dotSeparated(local, atom) || domain.empty()) {
        return false;
    }
    return domain.front() == '[' ? addressLiteral(domain) : dotSeparated(domain, label);
}

} // namespace utils
