#pragma once

// The proxy of a plugin class P that declares its REST table as
// `static const RouteTable<P>& routes()`: it lists the rows' REST APIs in
// row order and makes a P for each command. A plugin's proxy derives from it
// and adds only what differs from the defaults (type, load order, start-up):
//
//     class AlarmPluginProxy : public RoutedPluginProxy<AlarmPlugin> {
//     public:
//         using RoutedPluginProxy::RoutedPluginProxy;
//     };
//
// RouteListingProxy lists the REST APIs alone, for a proxy that makes its
// plugins otherwise (BuilderPassingProxy.h).

#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/RouteTable.h"

namespace plugins {

template <class P> class RouteListingProxy : public BasePluginProxy {
public:
    explicit RouteListingProxy(const PluginHost* host) : BasePluginProxy(host)
    {
        for (const Route<P>& route : P::routes()) {
            addSupportedRestApi(route.restApi(), route.handler != nullptr, route.facts);
        }
    }
};

template <class P> class RoutedPluginProxy : public RouteListingProxy<P> {
public:
    explicit RoutedPluginProxy(const PluginHost* host) : RouteListingProxy<P>(host) {}

    BasePlugin* createPlugin(http::HTTPCommand* command) const override { return new P(command, this); }
};

} // namespace plugins
