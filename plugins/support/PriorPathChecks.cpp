/*
 * Runs the path readers for their answers alone: the identifiers go into locals and are dropped,
 * and only the reply and the true or false result reach the caller. The checks differ in the
 * answer an empty server identifier gets and in whether the controller is read too.
 */
#include "plugins/support/PriorPathChecks.h"

#include "plugins/support/PathValues.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

namespace {

bool serverAndControllerIds(const RequestTarget& params, Reply& reply, BadPathValue whenNoServer)
{
    std::string serverId;
    ids::Controller controllerId;
    // The server is checked first and && stops at its failure, so a request with both values bad
    // gets one answer, the server's.
    return readServerId(params, reply, whenNoServer, serverId) &&
           readControllerId(params, reply, controllerId);
}

} // namespace

bool serverIdGiven(const RequestTarget& params, Reply& reply)
{
    std::string serverId;
    return readServerId(params, reply, &Reply::schemaValidationError, serverId);
}

bool serverIdNamed(const RequestTarget& params, Reply& reply)
{
    std::string serverId;
    return readServerId(params, reply, &Reply::missingServerId, serverId);
}

bool serverIdInUri(const RequestTarget& params, Reply& reply)
{
    std::string serverId;
    return readServerId(params, reply, &Reply::invalidUriParameter, serverId);
}

bool serverAndControllerIdsGiven(const RequestTarget& params, Reply& reply)
{
    return serverAndControllerIds(params, reply, &Reply::schemaValidationError);
}

bool serverAndControllerIdsFound(const RequestTarget& params, Reply& reply)
{
    return serverAndControllerIds(params, reply, &Reply::schemaValidationErrorNotFound);
}

} // namespace support
} // namespace plugins
