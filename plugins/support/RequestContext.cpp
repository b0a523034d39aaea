/*
 * Derives the access level of a request from its session cookie and lets callers test it. The
 * level comes from the host on each call and is not stored here. The has... functions only report,
 * while the require... functions also fill in the reply when they refuse.
 */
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

utils::System::AccessLevel_ accessLevelOf(const PluginHost& host, const http::HTTPCommand& command)
{
    const http::SessionCookie* cookie = command.getSessionCookie();
    // Without a cookie the nil identifier asks: only an installation that
    // bypasses authentication grants it full access.
    const http::SessionID session =
        cookie == nullptr ? http::SessionID(std::string()) : cookie->getSessionId();
    return host.accessLevel(session);
}

} // namespace

bool hasSession(const PluginHost& host, const http::HTTPCommand& command)
{
    return accessLevelOf(host, command) != utils::System::UnKnown;
}

bool hasFullAccess(const PluginHost& host, const http::HTTPCommand& command)
{
    return accessLevelOf(host, command) == utils::System::FULLACCESS;
}

bool requireFullAccess(const PluginHost& host, const http::HTTPCommand& command, Reply& reply)
{
    LOG_FUNCTION_ENTRY();
    const utils::System::AccessLevel_ level = accessLevelOf(host, command);
    // An equality test, not an ordering: a level other than FULLACCESS is refused, whatever its
    // number.
    if (level != utils::System::FULLACCESS) {
        utils::formatted_log_t(utils::ERROR, "access level %1% may not change the controller") % level;
        // The refusal is already in the reply when false is returned, so the caller has only to
        // stop.
        reply.insufficientPermission();
        return false;
    }
    return true;
}

bool requireFullAccessOrMonitor(const PluginHost& host, const http::HTTPCommand& command, Reply& reply)
{
    const http::SessionCookie* cookie = command.getSessionCookie();
    // The monitor is tested first because requireFullAccess writes a refusal into the reply as
    // soon as the level falls short. Without a cookie this test is skipped and the level decides.
    if (cookie != nullptr && host.isMonitorSession(cookie->getSessionId())) {
        return true;
    }
    return requireFullAccess(host, command, reply);
}

} // namespace support
} // namespace plugins
