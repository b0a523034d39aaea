// The health of a controller's connectors; an energy pack's is the model's
// (plugins/model/EnergyPackHealth.h).
#include "plugins/health/HealthStatusPluginNew.h"

#include "utils/Logger.h"

namespace plugins {

using HTTP = http::HTTPCommand;

HealthStatusPluginNew::Status HealthStatusPluginNew::getConnectorHealthStatus(const Request& /*r*/,
                                                                              json::Object& /*response*/)
{
    LOG_FUNCTION_ENTRY();
    return HTTP::HTTP_SUCCESS_OK;
}

} // namespace plugins
