// The server side of plugins/framework/PluginHost.h: the plugin manager and
// the session manager.
#include "plugins/framework/PluginHost.h"

#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"

namespace plugins {
namespace host {

// Passes the call to the one Hubrex instance and returns its status unchanged.
http::HTTPCommand::HTTPStatus_ execute(http::HTTPCommand* command)
{
    return launcher::Hubrex::get_instance()->execute(command);
}

void* libraryHandle(std::uint32_t libraryId)
{
    return launcher::Hubrex::get_instance()->getLibPtr(libraryId);
}

launcher::Hubrex* manager()
{
    return launcher::Hubrex::get_instance();
}

std::string managerVersion()
{
    return launcher::Hubrex::get_instance()->getVersion();
}

void registerProxy(const http::RestApi& restApi, BasePluginProxy* proxy)
{
    launcher::Hubrex::get_instance()->registerPluginProxys(restApi, proxy);
}

// Unlike its neighbours this asks the session manager, which holds the access levels.
utils::System::AccessLevel_ accessLevel(const http::SessionID& session)
{
    return launcher::SessionManager::get_instance()->getAccessLevel(session);
}

bool isMonitorSession(const http::SessionID& session)
{
    // The id is fetched on each call, so a changed one counts from the next call on.
    const std::string monitor = launcher::Hubrex::get_instance()->getSpecialSessionID();
    // Without the check for an empty id, a session with empty text would pass as the monitor's
    // when no special id is set.
    return !monitor.empty() && static_cast<std::string>(session) == monitor;
}

} // namespace host
} // namespace plugins
