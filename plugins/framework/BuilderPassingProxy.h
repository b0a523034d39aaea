#pragma once

// The proxy of a plugin class P that calls builders of other families
// through `Builders`, a struct of function pointers whose members name the
// real builders by default: the proxy hands its copy to each P it makes
// (P(command, proxy, builders)). The production registration makes it with
// the defaults; a test registers a proxy of its own made with stand-ins, and
// its plugins call those instead (testsupport::StandInProxy's version):
//
//     struct SummaryBuilders {
//         model::ServerControllerListBuilder controllers = &controller::answerServerControllerList;
//     };
//     class ServerSummaryPluginProxy : public BuilderPassingProxy<ServerSummaryPlugin, SummaryBuilders> {
//         ...
//     };

#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

template <class P, class Builders> class BuilderPassingProxy : public RouteListingProxy<P> {
public:
    explicit BuilderPassingProxy(const PluginHost* host, Builders builders = Builders())
        : RouteListingProxy<P>(host), m_builders(builders)
    {
    }

    BasePlugin* createPlugin(http::HTTPCommand* command) const override
    {
        return new P(command, this, m_builders);
    }

private:
    const Builders m_builders;
};

} // namespace plugins
