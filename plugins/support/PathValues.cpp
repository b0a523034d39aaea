/*
 * Turns bad path values into replies: a failed check logs an error, calls the answer its caller
 * chose and returns false, so the caller must stop there. Server identifiers fail only when empty,
 * numeric ones when atMost refuses the maximum. The controller readers go through the header's
 * readId, which ends in checkId.
 */
#include "plugins/support/PathValues.h"

#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/ServerIdentity.h"
#include "utils/System.h"

namespace plugins {
namespace support {

bool namesRemoteServer(const std::string& serverId)
{
    // The local name needs no look at the network interfaces.
    return serverId != utils::LOCAL_SERVER_ID &&
           !utils::namesThisServer(serverId, utils::System::get_instance()->getMACAddress());
}

namespace {

bool nonEmpty(const std::string& serverId, Reply& reply, BadPathValue whenEmpty)
{
    if (serverId.empty()) {
        utils::formatted_log_t(utils::ERROR, "empty server id in the request path");
        (reply.*whenEmpty)();
        return false;
    }
    return true;
}

} // namespace

bool serverIdNotEmpty(const std::string& serverId, Reply& reply)
{
    return nonEmpty(serverId, reply, &Reply::schemaValidationError);
}

bool readServerId(const RequestTarget& params, Reply& reply, BadPathValue whenEmpty, std::string& serverId)
{
    // Assigned before the check, so a false return leaves the caller's string empty, whatever it
    // held before.
    serverId = params.serverId();
    return nonEmpty(serverId, reply, whenEmpty);
}

bool checkId(const PathId& id, std::uint64_t maximum, Reply& reply, BadPathValue whenBad)
{
    if (!id.atMost(maximum)) {
        utils::formatted_log_t(utils::ERROR, "invalid identifier %1% in the request path") %
            utils::logtext::quoted(id.text());
        (reply.*whenBad)();
        return false;
    }
    return true;
}

bool readControllerId(const ControllerId& controller, Reply& reply, ids::Controller& controllerId)
{
    // On failure controllerId keeps its earlier value, since readId assigns it only after checkId
    // passes.
    return readId(controller, reply, &Reply::schemaValidationErrorNotFound, controllerId);
}

bool readControllerId(const RequestTarget& params, Reply& reply, ids::Controller& controllerId)
{
    return readControllerId(params.controller(), reply, controllerId);
}

} // namespace support
} // namespace plugins
