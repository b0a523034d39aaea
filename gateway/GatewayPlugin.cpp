/*
 * Ties the plugin framework's life cycle to the one gateway manager of the process. Start-up hands
 * the manager its host and then publishes a pointer to it, which startedGatewayManager reads; the
 * stop's wake-up and the shut-down both interrupt the manager's exchanges.
 */
#include "gateway/GatewayPlugin.h"

#include "gateway/GatewayManager.h"
#include "gateway/ManagedServerList.h"

#include "plugins/framework/PluginTypes.h"
#include "utils/Logger.h"

#include <atomic>
#include <cstdio>

namespace plugins {

namespace {
const int GATEWAY_PLUGIN_ID = 6;
// Null until start-up has run; atomic, so one thread can read it while start-up stores it on
// another.
std::atomic<GatewayEntry*> g_manager{nullptr};
} // namespace

GatewayEntry* startedGatewayManager()
{
    return g_manager.load();
}

int GatewayPluginProxy::getPluginType() const
{
    return PLUGIN_TYPE_GATEWAY;
}

int GatewayPluginProxy::getPluginID() const
{
    return GATEWAY_PLUGIN_ID;
}

std::uint32_t GatewayPluginProxy::getPluginLoadOrder() const
{
    return LOAD_ORDER_GATEWAY;
}

void GatewayPluginProxy::startup(const plugins::PluginHost* host)
{
    std::printf("In GatewayPlugin Startup\n");
    std::fflush(stdout);
    BasePluginProxy::startup(host);
    if (gateway::ManagedServerList::keyIsBuiltIn()) {
        utils::formatted_log_t(
            utils::NOTICE, "managed_server_list_key is the built-in default, known to anyone with the "
                           "sources: managed-server lists are not protected. Set managed_server_list_key and "
                           "managed_server_list_iv in conf/Orvik.conf before the first list is written");
    }
    launcher::GatewayManager& manager = launcher::GatewayManager::get_instance();
    manager.start(*host);
    // Stored last: the manager's host() dereferences its host pointer unchecked, so the host must
    // be set before others can see the manager.
    g_manager.store(&manager);
}

void GatewayPluginProxy::wakeWaitingRequests()
{
    // The stop waits for the running requests: a forward ends now, not at
    // its deadline.
    launcher::GatewayManager::get_instance().shutdown();
}

// Makes the same call as wakeWaitingRequests, so a shut-down without that step still interrupts
// the exchanges.
void GatewayPluginProxy::shutdown()
{
    launcher::GatewayManager::get_instance().shutdown();
}

} // namespace plugins
