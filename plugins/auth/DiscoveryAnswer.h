#pragma once

// Whether a server identifier names this server, from the discovery
// plugin's answer to GET "/servers":
//
//     {"values": [{"properties": {"displayId": "...",
//                                 "os": {"network": {"nics": [{"ipv4": "..."}]}},
//                                 "agents": [{"name": "...", "id": 31}]}}]}

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace auth {

// The entry whose "displayId" equals serverId (ignoring case) decides: agent
// id 0 or 1 is this server (true); 31 is a VMware host reached at its
// "displayId" (its entry needs no "os"), any other id one reached at its
// first "ipv4" (false; agentId and agentAddress set). No such entry: false,
// the outputs untouched. An entry that cannot be read: true.
HUBREX_EXPORT bool localServerFromDiscovery(const json::Object& answer, const std::string& serverId,
                                            int* agentId, std::string& agentAddress);

} // namespace auth
} // namespace plugins
