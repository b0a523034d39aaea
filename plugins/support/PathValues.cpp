#include "plugins/support/PathValues.h"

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

bool readServerId(const RequestTarget& params, Reply& reply, BadPathValue whenEmpty, std::string& serverId)
{
    serverId = params.serverId();
    if (serverId.empty()) {
        utils::formatted_log_t(utils::ERROR, "empty server id in the request path");
        (reply.*whenEmpty)();
        return false;
    }
    return true;
}

bool readDecimalId(const RequestTarget& params, const std::string& name, std::uint64_t maximum, Reply& reply,
                   BadPathValue whenBad, std::uint32_t& value)
{
    const PathId& id = params.id(name);
    if (!id.atMost(maximum)) {
        utils::formatted_log_t(utils::ERROR, "invalid %1% '%2%' in the request path") % name % id.text();
        (reply.*whenBad)();
        return false;
    }
    value = static_cast<std::uint32_t>(id.number());
    return true;
}

bool readDecimalId(const RequestTarget& params, const std::string& name, Reply& reply, BadPathValue whenBad,
                   std::uint32_t& value)
{
    return readDecimalId(params, name, RequestTarget::maximumOf(name), reply, whenBad, value);
}

bool readControllerId(const RequestTarget& params, Reply& reply, std::uint16_t& controllerId)
{
    std::uint32_t value = 0;
    if (!readDecimalId(params, RequestTarget::CONTROLLER_ID, reply, &Reply::schemaValidationErrorNotFound,
                       value)) {
        return false;
    }
    controllerId = static_cast<std::uint16_t>(value);
    return true;
}

} // namespace support
} // namespace plugins
