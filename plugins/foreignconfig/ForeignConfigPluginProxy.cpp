#include "plugins/foreignconfig/ForeignConfigPluginProxy.h"

namespace plugins {

ForeignConfigPluginProxy::ForeignConfigPluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex)
{
}

ForeignConfigPluginProxy::~ForeignConfigPluginProxy() = default;

} // namespace plugins
