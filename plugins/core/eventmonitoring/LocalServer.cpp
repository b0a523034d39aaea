/*
 * Matches an id exactly and case-sensitively, so an upper-case MAC address text is not local; an
 * empty id never matches, even if the address is empty.
 */
#include "plugins/core/eventmonitoring/LocalServer.h"

#include "utils/StringHelper.h"
#include "utils/System.h"

namespace plugins {

bool isLocalServer(const std::string& systemId)
{
    if (systemId == "0") {
        return true;
    }
    utils::System* system = utils::System::get_instance();
    std::string server = system != nullptr ? system->getMACAddress() : std::string("0");
    utils::StringHelper::to_lower(server);
    return !systemId.empty() && systemId == server;
}

} // namespace plugins
