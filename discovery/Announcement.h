#pragma once

// The attribute list a server announces itself with, by SLP and in heartbeat
// records: "(ip=" + address + "))(server=" + description + ")". The two
// attributes are joined by a doubled ")" and the description is raw JSON,
// not SLP-escaped. A CIM server of a VMware host announces
// "(template-url-syntax=https://host:5989),(Namespace=root/...)".

#include <string>

namespace discovery {

struct Announcement {
    std::string ip;
    std::string description;
    bool cimHost = false;
};

// Appends "(" + name + value + ")" to the list, after a ")" when the list
// is not empty.
std::string addSlpAttributes(const std::string& list, const std::string& name, const std::string& value);

// Reads an attribute list part by part (split at every ")"). `slpHost` is
// the host of the SLP URL being read; null for a heartbeat record, where a
// CIM namespace leaves the address unchanged and "template-url-syntax="
// empties it.
Announcement readAnnouncement(const std::string& attributes, const std::string* slpHost);

} // namespace discovery
