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
    serverId = params.serverId();
    return nonEmpty(serverId, reply, whenEmpty);
}

bool readId(const PathId& id, std::uint64_t maximum, Reply& reply, BadPathValue whenBad, std::uint32_t& value)
{
    if (!id.atMost(maximum)) {
        utils::formatted_log_t(utils::ERROR, "invalid identifier %1% in the request path") %
            utils::logtext::quoted(id.text());
        (reply.*whenBad)();
        return false;
    }
    value = static_cast<std::uint32_t>(id.number());
    return true;
}

bool readDecimalId(const RequestTarget& params, PathValue which, std::uint64_t maximum, Reply& reply,
                   BadPathValue whenBad, std::uint32_t& value)
{
    return readId(params.id(which), maximum, reply, whenBad, value);
}

bool readDecimalId(const RequestTarget& params, PathValue which, Reply& reply, BadPathValue whenBad,
                   std::uint32_t& value)
{
    return readId(params.id(which), RequestTarget::maximumOf(which), reply, whenBad, value);
}

bool readId32(const PathId& id, Reply& reply, std::uint32_t& value)
{
    return readId(id, MAX_32_BITS, reply, &Reply::schemaValidationErrorNotFound, value);
}

bool readControllerId(const ControllerId& controller, Reply& reply, std::uint16_t& controllerId)
{
    std::uint32_t value = 0;
    if (!readId(controller, MAX_CONTROLLER_INDEX, reply, &Reply::schemaValidationErrorNotFound, value)) {
        return false;
    }
    controllerId = static_cast<std::uint16_t>(value);
    return true;
}

bool readControllerId(const RequestTarget& params, Reply& reply, std::uint16_t& controllerId)
{
    return readControllerId(params.controller(), reply, controllerId);
}

} // namespace support
} // namespace plugins
