// The server side of plugins/framework/PluginHost.h and SessionStore.h: the
// plugin manager is the host, the session manager the session store.
#include "plugins/framework/PluginHost.h"

#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"

namespace plugins {

PluginHost& pluginHost()
{
    return *launcher::Hubrex::get_instance();
}

SessionStore& sessionStore()
{
    return *launcher::SessionManager::get_instance();
}

void addFirstUseRegistration(void (*registration)())
{
    launcher::Hubrex::addFirstUseRegistration(registration);
}

} // namespace plugins

namespace launcher {

utils::System::AccessLevel_ Hubrex::accessLevel(const http::SessionID& session) const
{
    return SessionManager::get_instance()->getAccessLevel(session);
}

bool Hubrex::isMonitorSession(const http::SessionID& session) const
{
    const std::string monitor = getSpecialSessionID();
    return !monitor.empty() && static_cast<std::string>(session) == monitor;
}

} // namespace launcher
