#include "plugins/auth/VendorDomain.h"

#include "utils/Preferences.h"

namespace plugins {
namespace auth {

std::string configuredVendorDomain()
{
    return utils::Preferences::get_instance()->getVendorDomain();
}

// Server id, vendor domain and machine id: each read from its own source.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool refusedForServer(const std::string& serverId, const std::string& vendorDomain,
                      const std::string& machineId, bool indirectAgentSession)
{
    const bool named =
        serverId.empty() || (!vendorDomain.empty() && serverId.find(vendorDomain) != std::string::npos);
    return named && machineId != "0" && !indirectAgentSession;
}

} // namespace auth
} // namespace plugins
