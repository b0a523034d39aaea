#pragma once

// The long-lived description of a plugin: name, type, version, load order and
// the REST APIs it serves, and the factory of its per-command plugin objects.
// The plugin manager holds one proxy per registered REST API and deletes it
// through this class.
//
// A plugin's proxy derives from RoutedPluginProxy<P> (RoutedPluginProxy.h),
// which lists the REST APIs of the plugin's REST table in row order.

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {

class BasePlugin;
class PluginHost;

class HUBREX_EXPORT BasePluginProxy {
public:
    explicit BasePluginProxy(const PluginHost* host);
    virtual ~BasePluginProxy();
    BasePluginProxy(const BasePluginProxy&) = delete;
    BasePluginProxy& operator=(const BasePluginProxy&) = delete;

    // A new plugin object for one command; the caller deletes it.
    virtual BasePlugin* createPlugin(http::HTTPCommand* command) const = 0;
    // The proxy's class name without namespace, cut at its last "Proxy".
    virtual std::string getPluginName() const;
    virtual int getPluginType() const;
    virtual std::string getPluginVersion() const;
    virtual std::string getRequiredHubrexVersion() const;
    virtual int getPluginID() const;
    virtual std::uint32_t getPluginLoadOrder() const;
    // Called once by the plugin manager when the library of this load order
    // is started; the base only keeps the host.
    virtual void startup(const PluginHost* host);
    // Called once at shut-down, before the library is unloaded: a proxy that
    // started threads joins them here.
    virtual void shutdown();
    // Called when the web front stops, before it waits for the requests still
    // running (and so before `shutdown`): a proxy whose requests wait for
    // something that may take long (the event handler's long polls) ends
    // those waits here, each request answering as at its plugin's shut-down.
    // The base does nothing.
    virtual void wakeWaitingRequests();

    const std::vector<http::RestApi>& getSupportedRestApis() const { return m_supportedRestApis; }
    // Whether the supported REST API at `index` has a handler; one whose
    // handler is not written yet answers 404.
    bool hasHandler(std::size_t index) const { return index < m_handled.size() && m_handled[index]; }
    // The access, prior check and declaration of the row at `index` (below size).
    const RouteFacts& routeFacts(std::size_t index) const { return m_facts[index]; }
    // The position of `restApi` (same verb and template text) in the supported
    // APIs; NOT_LISTED when it is not one of them.
    std::size_t indexOf(const http::RestApi& restApi) const;
    static constexpr std::size_t NOT_LISTED = static_cast<std::size_t>(-1);
    const std::vector<http::RestApi>& getRequiredRestApis() const { return m_requiredRestApis; }
    const PluginHost* getHost() const { return m_host; }
    void setHost(const PluginHost* host) { m_host = host; }

    // "AlarmPlugin" for "plugins::AlarmPluginProxy"; the whole name without
    // namespace when it holds no "Proxy".
    static std::string pluginNameOf(const std::string& qualifiedClassName);

private:
    template <class P> friend class RouteListingProxy;
    void addSupportedRestApi(const http::RestApi& restApi, bool handled, const RouteFacts& facts)
    {
        m_supportedRestApis.push_back(restApi);
        m_handled.push_back(handled);
        m_facts.push_back(facts);
    }

    const PluginHost* m_host;
    std::vector<http::RestApi> m_supportedRestApis;
    std::vector<http::RestApi> m_requiredRestApis;
    std::vector<bool> m_handled;
    std::vector<RouteFacts> m_facts;
};

} // namespace plugins
