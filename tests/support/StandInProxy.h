#pragma once

// The proxy of a test stand-in plugin: it reports a version newer than every
// built-in plugin, so the stand-in serves the paths it shares with one.

#include "plugins/framework/RoutedPluginProxy.h"

#include <string>

namespace testsupport {

template <class P> class StandInProxy : public plugins::RoutedPluginProxy<P> {
public:
    using plugins::RoutedPluginProxy<P>::RoutedPluginProxy;
    std::string getPluginVersion() const override { return "9.00.00"; }
};

} // namespace testsupport
