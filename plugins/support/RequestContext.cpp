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

namespace {

utils::System::AccessLevel_ accessLevelOf(const http::HTTPCommand& command)
{
    const http::SessionCookie* cookie = command.getSessionCookie();
    // Without a cookie the nil identifier asks: only an installation that
    // bypasses authentication grants it full access.
    const http::SessionID session =
        cookie == nullptr ? http::SessionID(std::string()) : cookie->getSessionId();
    // Asked with the command alone, also by the operation frames' free
    // functions that hold no plugin: the process's host judges the session.
    return pluginHost().accessLevel(session);
}

} // namespace

bool hasSession(const http::HTTPCommand& command)
{
    return accessLevelOf(command) != utils::System::UnKnown;
}

bool hasFullAccess(const http::HTTPCommand& command)
{
    return accessLevelOf(command) == utils::System::FULLACCESS;
}

bool requireFullAccess(const http::HTTPCommand& command, Reply& reply)
{
    LOG_FUNCTION_ENTRY();
    const utils::System::AccessLevel_ level = accessLevelOf(command);
    if (level != utils::System::FULLACCESS) {
        utils::formatted_log_t(utils::ERROR, "access level %1% may not change the controller") % level;
        reply.insufficientPermission();
        return false;
    }
    return true;
}

bool requireFullAccessOrMonitor(const http::HTTPCommand& command, Reply& reply)
{
    const http::SessionCookie* cookie = command.getSessionCookie();
    // The same host as accessLevelOf's.
    if (cookie != nullptr && pluginHost().isMonitorSession(cookie->getSessionId())) {
        return true;
    }
    return requireFullAccess(command, reply);
}

} // namespace support
} // namespace plugins
