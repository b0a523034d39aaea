#pragma once

// The maps of discovered servers, keyed by IP address text in plain
// character order, and the one way a description text enters them.

#include "json/Object.h"

#include <map>
#include <string>

namespace discovery {

using ServerMap = std::map<std::string, json::Object>;

// Parses `description` into an object and inserts it under `ip`; an entry
// already there stays. A text that is not a JSON object is logged with the
// reader's message and position and adds nothing; an empty one is logged.
void insertDescription(ServerMap& map, const std::string& ip, const std::string& description);

} // namespace discovery
