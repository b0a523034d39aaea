#pragma once

// The attribute list a server announces itself with, by SLP and in heartbeat
// records: "(ip=" + address + "),(server=" + description + ")", each value
// written with the SLP attribute escapes (RFC 2608: "(", ")", ",", "\", "!",
// "<", "=", ">", "~" and control characters as "\" and two hexadecimal
// digits), so that a description may hold any of them. A CIM server of a
// VMware host announces "(template-url-syntax=https://host:5989),
// (Namespace=root/...)".
//
// Lists of older servers, which joined the two attributes by a doubled ")"
// and wrote the description raw, read as before: such a description ends at
// its first ")".

#include <string>

namespace discovery {

struct Announcement {
    std::string ip;
    std::string description;
    bool cimHost = false;
};

// Appends "(" + name + the escaped value + ")" to the list, after a ","
// when the list is not empty. `name` ends with "=".
std::string addSlpAttributes(const std::string& list, const std::string& name, const std::string& value);

// The value with every reserved character escaped; its escapes decoded (a
// "\" not followed by two hexadecimal digits stays as it is).
std::string escapeSlpValue(const std::string& value);
std::string unescapeSlpValue(const std::string& value);

// Reads an attribute list attribute by attribute (tags compared with their
// letter case). `slpHost` is the host of the SLP URL being read; null for a
// heartbeat record, where a CIM namespace leaves the address unchanged and
// "template-url-syntax=" empties it.
Announcement readAnnouncement(const std::string& attributes, const std::string* slpHost);

} // namespace discovery
