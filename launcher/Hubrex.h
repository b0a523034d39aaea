#pragma once

// The plugin manager: the REST API map (which proxy serves which API), the
// plugin libraries of the plugins folder, start-up and shut-down of their
// proxies, dispatch of every command to its plugin, the statistics and the
// two special sessions.
//
// Life of the one object: built on first use (the registrations handed over
// while libHubrex loaded, the built-in plugins', run then), `startup` when
// the web front starts (loads the plugin libraries, which register while
// they load, and starts their proxies), serving (the maps are only read,
// without locks), `shutdown` when the front stops (stops the proxies,
// unloads the libraries and empties the maps).

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "http/RestApiMap.h"
#include "http/SessionID.h"
#include "plugins/framework/PluginHost.h"

#include "hubrex_export.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace plugins {
class Authenticating;
class BasePluginProxy;
class GatewayEntry;
struct RestApiStatistics;
} // namespace plugins

namespace launcher {

class HUBREX_EXPORT Hubrex : public plugins::PluginHost {
public:
    using RestApiMap = plugins::PluginHost::RestApiMap;
    using ProxyMap = std::map<std::string, plugins::BasePluginProxy*>;
    using LibraryMap = std::map<std::uint32_t, void*>;

    static Hubrex* get_instance();
    // A registration that runs once, when the manager is first used, in the
    // order added. libHubrex's built-in plugins hand theirs over while the
    // library loads (plugins/BuiltinPlugins.cpp): the manager names no
    // resource plugin.
    static void addFirstUseRegistration(void (*registration)());
    virtual ~Hubrex();
    Hubrex(const Hubrex&) = delete;
    Hubrex& operator=(const Hubrex&) = delete;

    // loadPlugins, createProxyMap, pluginStartup, displayPluginMatrix.
    void startup();
    // pluginShutdown, displayPluginMatrix, unloadPlugins.
    void shutdown();
    // The first step of a stop, while requests may still run: every proxy's
    // `wakeWaitingRequests` (long polls end), so that the web front's wait for
    // the running requests does not last until their time-outs.
    void wakeWaitingRequests() const;

    // Registers one proxy for one REST API; the manager owns the proxy from
    // this call on, kept or not. Among equal versions the first one stays.
    void registerPluginProxys(const http::RestApi& restApi, plugins::BasePluginProxy* proxy) override;

    // The handle of the loaded plugin library with that identifier, or null.
    void* getLibPtr(std::uint32_t libraryId) const override;
    // The Gateway library's manager, or null when that library is not loaded.
    plugins::GatewayEntry* getGatewayManagerInstance() const;
    std::string getVersion() const override;
    const RestApiMap& getApiList() const override;
    // True when a loaded plugin serves the REST API (an in-process call of it
    // would not be answered 405).
    bool serves(const http::RestApi& restApi) const override;

    // Registries of libHubrex that keep functors or objects a plugin library
    // registered add a step here that empties them: shut-down runs every
    // step after the proxies are stopped and before any library is unloaded.
    void addBeforeUnloadStep(const std::function<void()>& step) override;

    // Dispatch (HubrexDispatch.cpp): 405 when no REST API matches, the
    // authentication status when it refuses, else 200 with the plugin's
    // status on the command.
    http::HTTPCommand::HTTPStatus_ execute(http::HTTPCommand* command) const override;
    // The session manager's (PluginHost.cpp).
    utils::System::AccessLevel_ accessLevel(const http::SessionID& session) const override;
    bool isMonitorSession(const http::SessionID& session) const override;
    void keepStatistics(bool keep);
    void displayPluginMatrix() const;
    std::string getSpecialSessionID() const override;
    std::string getSpecialSessionID2() const;
    // A request-less command in the "monitor" session; the caller deletes it.
    http::HTTPCommand* getDummyHTTPCommand() const override;

    // The special sessions' identifiers ("monitor", "bypass"), empty while
    // they do not exist. Kept as text: nothing may log while libHubrex loads,
    // or the log would read the configuration before the program chose it.
    static std::string m_specialSessionID;
    static std::string m_specialSessionID2;

protected:
    Hubrex();

private:
    // Loading and unloading (HubrexPlugins.cpp).
    void loadPlugins();
    void getPluginList(std::string& folder, std::set<std::string>& names) const;
    void loadPlugin(const std::string& name, const std::string& folder);
    void addLibPtrToList(std::uint32_t libraryId, void* handle);
    void addPluginProxys(const http::RestApi& restApi, plugins::BasePluginProxy* proxy);
    void createProxyMap();
    void verifyDependencies() const {}
    void pluginStartup();
    void pluginShutdown();
    void unloadPlugins();
    void deleteAllProxies();

    // Dispatch.
    http::HTTPCommand::HTTPStatus_ authenticate(http::HTTPCommand* command) const;
    // The methods other than the request's that a route serves its path
    // with ("GET, POST"), for the "Allow" header of a 405; empty for none.
    std::string allowedMethods(const http::RestApi& request) const;
    void createSpecialSession();
    void deleteSpecialSession();

    const std::string m_version;
    std::atomic<bool> m_statisticsOn;
    mutable plugins::GatewayEntry* m_gatewayManager;
    mutable std::mutex m_gatewayMutex;
    // The authentication proxy, and what the dispatch asks of it (found once,
    // when it is registered).
    plugins::BasePluginProxy* m_authenticationProxy;
    const plugins::Authenticating* m_authenticator;
    RestApiMap m_restApis;
    ProxyMap m_proxies;
    LibraryMap m_libraries;
    // Added from any thread (a registry's first use), run at shut-down.
    std::vector<std::function<void()>> m_beforeUnloadSteps;
    std::mutex m_beforeUnloadMutex;
};

} // namespace launcher
