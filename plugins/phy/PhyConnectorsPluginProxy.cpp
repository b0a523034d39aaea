#include "plugins/phy/PhyConnectorsPluginProxy.h"

namespace plugins {

PhyConnectorsPluginProxy::PhyConnectorsPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

PhyConnectorsPluginProxy::~PhyConnectorsPluginProxy() = default;

} // namespace plugins
