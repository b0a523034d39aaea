#pragma once

// The details an alert e-mail carries after the event's message: the event
// code and severity, for an event of this server the server's address, its
// operating system and the controller's driver, then the controller's
// firmware, BIOS and package versions. Labels come from the alert-parameter
// table (a key it lacks is its own label).

#include "json/Object.h"

#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {

// False when there are no details (no command table, no alert-parameter
// table, or a malformed event): the e-mail action is then not run.
bool composeEmailDetails(const json::Object& event, const _COMMAND_HELPER_INFO* table,
                         const std::string& sessionId, std::string& details);

} // namespace plugins
