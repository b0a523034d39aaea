#pragma once

// What the plugin framework, the request helpers and the plugins ask of the
// server they run in: the dispatch of in-process requests, the handles of
// the plugin libraries, the registration of proxies and the access level of
// sessions. An interface that the plugin manager (launcher/Hubrex.h)
// implements, so that neither the plugins nor the plugin libraries name the
// launcher. Proxies keep the host they were made with, and a plugin object
// asks its proxy's (BasePlugin::host):
//
//     host().execute(child);

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "http/RestApiMap.h"
#include "http/SessionID.h"
#include "utils/System.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plugins {

class BasePluginProxy;
struct RestApiStatistics;

class HUBREX_EXPORT PluginHost {
public:
    // Registered REST API -> its proxy and statistics.
    using RestApiMap = http::RestApiMap<RestApiStatistics*>;

    // Runs the command through the plugin manager (an in-process request when
    // it is a clone); the dispatch status.
    virtual http::HTTPCommand::HTTPStatus_ execute(http::HTTPCommand* command) const = 0;
    // The handle of the loaded plugin library with that identifier, or null.
    virtual void* getLibPtr(std::uint32_t libraryId) const = 0;
    virtual std::string getVersion() const = 0;
    // True when a loaded plugin serves the REST API (an in-process call of it
    // would not be answered 405).
    virtual bool serves(const http::RestApi& restApi) const = 0;
    virtual const RestApiMap& getApiList() const = 0;
    // Hands one proxy for one REST API to the host, which owns it from then on.
    virtual void registerPluginProxys(const http::RestApi& restApi, BasePluginProxy* proxy) = 0;
    // A step that empties a registry of libHubrex holding what a plugin
    // library registered: run at shut-down after the proxies are stopped and
    // before any library is unloaded.
    virtual void addBeforeUnloadStep(const std::function<void()>& step) = 0;
    // The session's access level (full access for every session of an
    // installation that bypasses authentication).
    virtual utils::System::AccessLevel_ accessLevel(const http::SessionID& session) const = 0;
    // True when the session is the monitor's special session (whose access level is 0).
    virtual bool isMonitorSession(const http::SessionID& session) const = 0;
    // The monitor's special session, empty while it does not exist.
    virtual std::string getSpecialSessionID() const = 0;
    // A request-less command in the monitor's session; the caller deletes it.
    virtual http::HTTPCommand* getDummyHTTPCommand() const = 0;

protected:
    PluginHost() = default;
    ~PluginHost() = default;
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;
};

// The host of this process, made on first use (launcher/HubrexHost.cpp): for
// what has no proxy at hand, the registration that hands each proxy its host
// (PluginRegistration.h), the registries that libraries fill while they load
// and the command table of plugins/support, which readers holding no
// plugin ask.
HUBREX_EXPORT PluginHost& pluginHost();
// A registration that runs once, when the host is first used, in the order
// added: libHubrex's built-in plugins hand theirs over while the library
// loads (plugins/BuiltinPlugins.cpp).
HUBREX_EXPORT void addFirstUseRegistration(void (*registration)());

} // namespace plugins
