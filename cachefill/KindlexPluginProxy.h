#pragma once

// The proxy of the cache initialisation plugin (load order 200, the
// library's own): its start-up runs the cache fill once before requests are
// served, its shut-down releases the plugin object that start-up kept.

#include "cachefill/KindlexPlugin.h"
#include "plugins/framework/RoutedPluginProxy.h"

#include <memory>

namespace plugins {

class KindlexPluginProxy : public RoutedPluginProxy<KindlexPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    int getPluginType() const override;
    std::string getPluginVersion() const override;
    int getPluginID() const override;
    std::uint32_t getPluginLoadOrder() const override;
    void startup(const plugins::PluginHost* host) override;
    void shutdown() override;

private:
    std::unique_ptr<http::HTTPCommand> m_command;
    std::unique_ptr<KindlexPlugin> m_plugin;
};

} // namespace plugins
