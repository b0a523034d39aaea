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
// A description whose first agent's kind reads as a VMware host's CIM server
// (31 in its low 8 bits, which readers keep) or is no whole number from 0 to
// 2^32 - 1 is refused: only a CIM server found as one is listed so, at the
// address it was found at.
void insertDescription(ServerMap& map, const std::string& ip, const std::string& description);

// The agent kind that marks a VMware host's CIM server.
const int CIM_AGENT_ID = 31;

} // namespace discovery
