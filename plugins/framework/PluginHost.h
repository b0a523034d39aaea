#pragma once

// What the plugin framework and the request helpers ask of the server they
// run in: the dispatch of in-process requests, the handles of the plugin
// libraries, the registration of proxies and the access level of sessions.
// Declared here and implemented by the launcher (launcher/PluginHost.cpp),
// so that plugins/framework and plugins/support include nothing of it.

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionID.h"
#include "utils/System.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace launcher {
class Hubrex;
}

namespace plugins {

class BasePluginProxy;

namespace host {

// Runs the command through the plugin manager (an in-process request when
// it is a clone); the dispatch status.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ execute(http::HTTPCommand* command);
// The handle of the loaded plugin library with that identifier, or null.
HUBREX_EXPORT void* libraryHandle(std::uint32_t libraryId);
// The plugin manager, made on first use; proxies keep it.
HUBREX_EXPORT launcher::Hubrex* manager();
HUBREX_EXPORT std::string managerVersion();
// Hands one proxy for one REST API to the plugin manager, which owns it from then on.
HUBREX_EXPORT void registerProxy(const http::RestApi& restApi, BasePluginProxy* proxy);
// The session's access level (full access for every session of an
// installation that bypasses authentication).
HUBREX_EXPORT utils::System::AccessLevel_ accessLevel(const http::SessionID& session);
// True when the session is the monitor's special session (whose access level is 0).
HUBREX_EXPORT bool isMonitorSession(const http::SessionID& session);

} // namespace host
} // namespace plugins
