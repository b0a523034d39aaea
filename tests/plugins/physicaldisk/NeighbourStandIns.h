#pragma once

// Stand-ins for the builders of other plugins that the drive operations
// call (passed to the drive plugin by a proxy of its own, and the model's
// array scan source): the ERASE and INITIALIZATION operations of a virtual
// drive, the virtual drives of a drive group and the array scan. Each answers what the test put in
// `neighbours()` for its request path (its request URI without the URI
// prefix), 404 for a path it was given nothing for, and records every call.

#include "launcher/Hubrex.h"
#include "json/Elements.h"

#include <map>
#include <string>
#include <vector>

namespace drivetest {

struct NeighbourCall {
    std::string verb;
    std::string uri;
    json::Object request;
};

struct Neighbours {
    std::map<std::string, json::Object> answers; // by request URI
    std::map<std::string, int> statuses;         // by request URI; 200 when absent
    std::vector<NeighbourCall> calls;
};

// The one state of the process; cleared by the drive fixture.
Neighbours& neighbours();

// Registers the stand-ins with `hubrex`, once its configuration is written.
void standInForNeighbours(launcher::Hubrex* hubrex);

} // namespace drivetest
