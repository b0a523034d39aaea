#include "plugins/support/RequestContext.h"

#include "http/SessionCookie.h"
#include "plugins/framework/PluginHost.h"
#include "utils/Logger.h"
#include "utils/System.h"

namespace plugins {
namespace support {

std::string sessionIdText(const http::HTTPCommand& command)
{
    const http::SessionCookie* cookie = command.getSessionCookie();
    return cookie == nullptr ? std::string() : static_cast<std::string>(cookie->getSessionId());
}

bool hasFullAccess(const http::HTTPCommand& command)
{
    const http::SessionCookie* cookie = command.getSessionCookie();
    // Without a cookie the nil identifier asks: only an installation that
    // bypasses authentication grants it full access.
    const http::SessionID session =
        cookie == nullptr ? http::SessionID(std::string()) : cookie->getSessionId();
    const utils::System::AccessLevel_ level = plugins::host::accessLevel(session);
    if (level != utils::System::FULLACCESS) {
        utils::formatted_log_t(DEBUG, "access level %1% may not change the controller") % level;
        return false;
    }
    return true;
}

bool requireFullAccess(const http::HTTPCommand& command, Reply& reply)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "plugins::support::requireFullAccess");
    if (!hasFullAccess(command)) {
        utils::formatted_log_t(ERROR, "the session may not change the controller");
        reply.insufficientPermission();
        return false;
    }
    return true;
}

} // namespace support
} // namespace plugins
