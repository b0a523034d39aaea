#pragma once

// Whether an event's "systemId" names this server: "0", or the lower-cased
// MAC address text of utils::System.

#include <string>

namespace plugins {

bool isLocalServer(const std::string& systemId);

} // namespace plugins
