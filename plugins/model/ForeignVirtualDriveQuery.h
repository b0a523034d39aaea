#pragma once

// A virtual drive of a controller's foreign configuration that another
// family asks for: named "f" + its target id, it is read from the
// configuration after import (plugins/logicaldrive/ForeignVirtualDriveBuilder.h).

#include "plugins/framework/ElementIds.h"
#include "plugins/support/RecommendedOperations.h"

#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

struct ForeignVirtualDriveQuery {
    const _COMMAND_HELPER_INFO& table;
    std::string serverId;       // the server's identifier as the opening read it
    std::string controllerText; // "{controller_id}" as the path gives it
    ids::Controller controller;
    ids::Target drive;
    std::string session;
    // The source of the operations that the virtual drive's health issues
    // recommend, a drive's or a virtual drive's (the drive family's).
    support::RecommendedOperationsMaker recommendedOperations;
};

} // namespace model
} // namespace plugins
