#pragma once

// The proxy of the discovery plugin (library 300, load order 300). Its
// start-up makes the start-up plugin object, builds and registers the local
// server's description and starts the IP-change monitor; its shut-down stops
// the monitor, the SLP discovery thread and the heartbeat receiver and
// deregisters, so that the library can be unloaded.

#include "discovery/PelorinPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

#include <memory>

namespace discovery {
class LocalRegistration;
}

namespace plugins {

class PelorinPluginProxy : public RoutedPluginProxy<PelorinPlugin> {
public:
    explicit PelorinPluginProxy(const plugins::PluginHost* host);
    ~PelorinPluginProxy() override;

    int getPluginType() const override;
    std::string getPluginVersion() const override;
    int getPluginID() const override;
    std::uint32_t getPluginLoadOrder() const override;
    void startup(const plugins::PluginHost* host) override;
    void shutdown() override;

private:
    std::unique_ptr<http::HTTPCommand> m_startupCommand;
    std::unique_ptr<PelorinPlugin> m_startupPlugin;
    std::unique_ptr<discovery::LocalRegistration> m_registration;
};

} // namespace plugins
