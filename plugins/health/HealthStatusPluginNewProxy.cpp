#include "plugins/health/HealthStatusPluginNewProxy.h"

namespace plugins {

HealthStatusPluginNewProxy::HealthStatusPluginNewProxy(const launcher::Hubrex* hubrex)
    : RoutedPluginProxy(hubrex)
{
}

HealthStatusPluginNewProxy::~HealthStatusPluginNewProxy() = default;

} // namespace plugins
