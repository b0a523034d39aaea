#pragma once

// The records a remote-agent login and logout hand to the repository's
// command table (loadServer, unLoadServer): the description of the remote
// server and of the session on it.

#include "controllerlib/RemoteServerRecord.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace auth {

// Every byte zeroed, then broker type 1 (CIM), port 5989, the texts and the
// two CIM namespaces. False (record left zeroed) when a text does not fit
// its field with its terminating NUL.
HUBREX_EXPORT bool fillLoginRecord(drovex::RemoteServerRecord& record, const std::string& sessionToken,
                                   const std::string& serverId, const std::string& address,
                                   const std::string& user, const std::string& password);
// Broker type 1, the session token and the server identifier; every other byte zero.
HUBREX_EXPORT bool fillLogoutRecord(drovex::RemoteServerRecord& record, const std::string& sessionToken,
                                    const std::string& serverId);

// Hands the record to the repository's loadServer or unLoadServer; false
// when the repository library or its command table is not available.
HUBREX_EXPORT bool loadRemoteServer(drovex::RemoteServerRecord& record);
HUBREX_EXPORT bool unloadRemoteServer(drovex::RemoteServerRecord& record);

} // namespace auth
} // namespace plugins
