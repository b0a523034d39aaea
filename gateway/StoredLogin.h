#pragma once

// The login a user stored for a managed server, read straight from the
// user's list file: the only way the password of an entry is ever read.

#include "json/Object.h"

#include <string>

namespace gateway {

// The login request for the server of `serverId` from the list of `owner`
// (ManagedServerList::ownerOf; "username", "password", "authentication",
// "isEventMonitoringEnabled"; the last matching entry counts); false when the
// list holds no such entry.
bool readStoredLogin(const std::string& owner, const std::string& serverId, json::Object& login);

} // namespace gateway
