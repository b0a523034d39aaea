#pragma once

// The vendor domain: a host-name suffix of the vendor's own network. A
// session that is not an indirect-agent session may not name a server whose
// identifier contains it. Setting "vendor_domain" of the configuration,
// empty (no such test) by default.

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace auth {

// The configured text.
HUBREX_EXPORT std::string configuredVendorDomain();

// True when a request for `serverId` is refused: the identifier is empty, or
// contains a non-empty vendor domain, while this machine has an identifier
// (not "0") and the session is not an indirect-agent session.
HUBREX_EXPORT bool refusedForServer(const std::string& serverId, const std::string& vendorDomain,
                                    const std::string& machineId, bool indirectAgentSession);

} // namespace auth
} // namespace plugins
