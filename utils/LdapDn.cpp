/*
 * Takes distinguished names apart with OpenLDAP's ldap_str2dn and compares or rebuilds them from
 * the pieces. Text goes through parse, which yields RDNs as lists of attribute-value pairs with
 * the escapes undone, so two spellings of one DN meet as the same pairs. Values going back into DN
 * text pass through escapeValue. No state is kept between calls.
 */
#include "utils/LdapDn.h"

#include <ldap.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace utils {
namespace ldapdn {

namespace {

struct Ava {
    std::string type;
    std::string value;
};

// Parses a DN into its RDNs, each a list of attribute-value pairs.
bool parse(const std::string& text, std::vector<std::vector<Ava>>& rdns)
{
    LDAPDN dn = nullptr;
    if (::ldap_str2dn(text.c_str(), &dn, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS) {
        return false;
    }
    rdns.clear();
    // Both levels are arrays ended by a null pointer. A null dn is a name without RDNs: the result
    // is then an empty list and still true, so callers that need at least one RDN check for it
    // themselves.
    for (int i = 0; dn != nullptr && dn[i] != nullptr; ++i) {
        std::vector<Ava> rdn;
        for (int j = 0; dn[i][j] != nullptr; ++j) {
            const LDAPAVA* ava = dn[i][j];
            rdn.push_back({std::string(ava->la_attr.bv_val, ava->la_attr.bv_len),
                           std::string(ava->la_value.bv_val, ava->la_value.bv_len)});
        }
        rdns.push_back(std::move(rdn));
    }
    ::ldap_dnfree(dn);
    return true;
}

bool sameText(const std::string& a, const std::string& b)
{
    // Without the size check "DC" would match "DCX", since only the first a.size() characters are
    // compared.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The same attribute types and values in the same order.
bool sameRdn(const std::vector<Ava>& a, const std::vector<Ava>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t j = 0; j < a.size(); ++j) {
        if (!sameText(a[j].type, b[j].type) || !sameText(a[j].value, b[j].value)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string escapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Written as a hex pair because a raw NUL would end the text early wherever it is passed
        // on as a C string, as parse does.
        if (c == '\0') {
            out += "\\00";
            continue;
        }
        const bool reserved =
            c == '"' || c == '+' || c == ',' || c == ';' || c == '<' || c == '>' || c == '\\';
        const bool leading = i == 0 && (c == ' ' || c == '#');
        const bool trailing = i + 1 == value.size() && c == ' ';
        if (reserved || leading || trailing) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

bool equal(const std::string& a, const std::string& b)
{
    std::vector<std::vector<Ava>> left, right;
    return parse(a, left) && parse(b, right) && left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), sameRdn);
}

bool endsWith(const std::string& dn, const std::string& base)
{
    std::vector<std::vector<Ava>> whole, tail;
    // The size test must stand before the iterator arithmetic, which would otherwise step before
    // whole.begin(). With three RDNs in dn and two in base, the comparison starts at dn's second
    // RDN.
    return parse(dn, whole) && parse(base, tail) && !tail.empty() && whole.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), whole.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      sameRdn);
}

std::string canonical(const std::string& dn)
{
    std::vector<std::vector<Ava>> rdns;
    if (!parse(dn, rdns) || rdns.empty()) {
        return std::string();
    }
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::string text;
    for (const auto& rdn : rdns) {
        text += text.empty() ? "" : ",";
        for (std::size_t j = 0; j < rdn.size(); ++j) {
            // Lower case comes first, then escaping, on values parse has already unescaped:
            // "CN=Smith\2C J,DC=Corp" gives "cn=smith\, j,dc=corp".
            text += (j == 0 ? "" : "+") + lower(rdn[j].type) + "=" + escapeValue(lower(rdn[j].value));
        }
    }
    return text;
}

std::string defaultAdminGroup(const std::string& bindDn)
{
    std::string dn = "CN=Administrators,CN=Builtin";
    std::vector<std::vector<Ava>> rdns;
    if (!parse(bindDn, rdns)) {
        return dn;
    }
    for (const auto& rdn : rdns) {
        // Only RDNs made of a single DC pair are taken, in their order:
        // "cn=ann,ou=x,dc=corp,dc=local" adds ",DC=corp,DC=local".
        if (rdn.size() == 1 && sameText(rdn[0].type, "DC")) {
            dn += ",DC=" + escapeValue(rdn[0].value);
        }
    }
    return dn;
}

} // namespace ldapdn
} // namespace utils
