#include "plugins/support/PriorPathChecks.h"

#include "plugins/support/PathValues.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

namespace {

bool serverAndControllerIds(const ParameterMap& params, Reply& reply, Reply::Status whenNoServer)
{
    std::string serverId;
    std::uint16_t controllerId = 0;
    return readServerId(params, reply, whenNoServer, serverId) &&
           readControllerId(params, reply, controllerId);
}

} // namespace

bool serverIdGiven(const ParameterMap& params, Reply& reply)
{
    std::string serverId;
    return readServerId(params, reply, http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, serverId);
}

bool serverAndControllerIdsGiven(const ParameterMap& params, Reply& reply)
{
    return serverAndControllerIds(params, reply, http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST);
}

bool serverAndControllerIdsFound(const ParameterMap& params, Reply& reply)
{
    return serverAndControllerIds(params, reply, http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND);
}

} // namespace support
} // namespace plugins
