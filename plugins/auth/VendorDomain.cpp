#include "plugins/auth/VendorDomain.h"

#include "utils/KeyValueParser.h"
#include "utils/Preferences.h"

#include <exception>

namespace plugins {
namespace auth {

const char* const VENDOR_DOMAIN_KEY = "vendor_domain";

std::string configuredVendorDomain()
{
    static const std::string domain = []() {
        try {
            const utils::KeyValueParser file(launcher::Preferences::get_instance()->getConfigurationFile(),
                                             utils::KeyValueParser::getDefaultKeyValueSeperator());
            return file.has_key(VENDOR_DOMAIN_KEY) ? file.get_config_key_value(VENDOR_DOMAIN_KEY)
                                                   : std::string();
        } catch (const std::exception&) {
            return std::string();
        }
    }();
    return domain;
}

bool refusedForServer(const std::string& serverId, const std::string& vendorDomain,
                      const std::string& machineId, bool indirectAgentSession)
{
    const bool named =
        serverId.empty() || (!vendorDomain.empty() && serverId.find(vendorDomain) != std::string::npos);
    return named && machineId != "0" && !indirectAgentSession;
}

} // namespace auth
} // namespace plugins
