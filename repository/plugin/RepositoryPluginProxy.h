#pragma once

// The repository's proxy: load order 100, so the plugin manager starts it
// before every other plugin library and stops it after them. Its start-up
// builds the repository (brokers, controller tables, cache, event
// registration); its shut-down frees it again and uninitialises the
// controller library editions before the library is unloaded.

#include "plugins/framework/RoutedPluginProxy.h"
#include "repository/plugin/RepositoryPlugin.h"

namespace plugins {

class RepositoryPluginProxy : public RoutedPluginProxy<RepositoryPlugin> {
public:
    explicit RepositoryPluginProxy(const plugins::PluginHost* host);

    int getPluginType() const override;
    std::string getPluginVersion() const override;
    int getPluginID() const override;
    std::uint32_t getPluginLoadOrder() const override;
    void startup(const plugins::PluginHost* host) override;
    void shutdown() override;
};

} // namespace plugins
