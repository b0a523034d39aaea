#pragma once

// Distinguished names (RFC 4514): escaping a value into a DN, comparing two
// DNs or a DN with the base it must lie under, and the administrators group
// DN of a bind DN.

#include "utility_export.h"

#include <string>

namespace utils {
namespace ldapdn {

// The value with the characters RFC 4514 reserves escaped: '"', '+', ',',
// ';', '<', '>', '\\', a leading blank or '#', a trailing blank, NUL.
UTILITY_EXPORT std::string escapeValue(const std::string& value);

// True when both texts are valid DNs naming the same entry: the same
// attribute types and values in the same order, compared without regard to
// ASCII case after the escapes have been undone.
UTILITY_EXPORT bool equal(const std::string& a, const std::string& b);

// True when both texts are valid DNs, the base names at least one RDN and
// the DN's last RDNs are the base's, compared as `equal` compares: the DN
// names the base or an entry under it.
UTILITY_EXPORT bool endsWith(const std::string& dn, const std::string& base);

// One spelling for every spelling of the same DN, as `equal` compares them:
// attribute types and values in ASCII lower case, the values escaped by
// escapeValue, RDNs joined by "," and the values of one RDN by "+" in their
// order; "" for a text that is no valid DN.
UTILITY_EXPORT std::string canonical(const std::string& dn);

// "CN=Administrators,CN=Builtin" followed by the DC parts of the bind DN
// (",DC=corp,DC=local"); without DC parts just the first two RDNs.
UTILITY_EXPORT std::string defaultAdminGroup(const std::string& bindDn);

} // namespace ldapdn
} // namespace utils
