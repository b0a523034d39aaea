#pragma once

// The servers GET "/servers" lists, in its order: discovery's servers in the
// order of their addresses, the local server (its own registration) marked;
// when discovery holds no registration of this server, the stored local
// description (LocalRegistration) at the end, marked. Nothing else is ever
// the local server: no text of a description makes an entry local.

#include "discovery/Pelorin.h"

#include <vector>

namespace discovery {

// `servers` with "properties" / "isPivot" set on every description;
// `discovered` tells whether discovery knew any server. False when the stored
// local description is needed and does not read as a JSON object.
bool listServers(Pelorin& pelorin, std::vector<DiscoveredServer>& servers, bool& discovered);

} // namespace discovery
