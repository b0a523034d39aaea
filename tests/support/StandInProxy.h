#pragma once

// The proxy of a test stand-in plugin: it reports a version newer than every
// built-in plugin, so the stand-in serves the paths it shares with one.
// StandInOf does the same for a plugin's own proxy class, made with stand-in
// builders in place of the ones it passes its plugins by default
// (plugins/framework/BuilderPassingProxy.h); a fixture's that a test's own
// stand-in plugins still replace on the paths they share takes a lower
// major version (StandInOf<Proxy, 8>):
//
//     testsupport::registerForEveryApi<testsupport::StandInOf<plugins::ServerSummaryPluginProxy>>(
//         hubrex, plugins::SummaryBuilders{&standInList});

#include "plugins/framework/RoutedPluginProxy.h"

#include <string>

namespace testsupport {

template <class Proxy, int major = 9> class StandInOf : public Proxy {
public:
    using Proxy::Proxy;
    std::string getPluginVersion() const override { return std::to_string(major) + ".00.00"; }
};

template <class P> class StandInProxy : public StandInOf<plugins::RoutedPluginProxy<P>> {
public:
    using StandInOf<plugins::RoutedPluginProxy<P>>::StandInOf;
};

} // namespace testsupport
