#include "plugins/support/PathValues.h"

#include "utils/Logger.h"
#include "utils/StringHelper.h"
#include "utils/System.h"

namespace plugins {
namespace support {

const char* const SERVER_ID = "{server_id}";
const char* const CONTROLLER_ID = "{controller_id}";

std::string pathValue(const ParameterMap& params, const std::string& name)
{
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

bool namesRemoteServer(const std::string& serverId)
{
    std::string server = serverId;
    utils::StringHelper::to_lower(server);
    std::string local = utils::System::get_instance()->getMACAddress();
    utils::StringHelper::to_lower(local);
    return server != "0" && server != local;
}

bool parseDecimalId(const std::string& text, std::uint32_t maximum, std::uint32_t& value)
{
    if (text.empty()) {
        return false;
    }
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > maximum) {
            return false;
        }
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool readServerId(const ParameterMap& params, Reply& reply, BadPathValue whenEmpty, std::string& serverId)
{
    serverId = pathValue(params, SERVER_ID);
    if (serverId.empty()) {
        utils::formatted_log_t(utils::ERROR, "empty server id in the request path");
        (reply.*whenEmpty)();
        return false;
    }
    return true;
}

bool readDecimalId(const ParameterMap& params, const std::string& name, std::uint32_t maximum, Reply& reply,
                   BadPathValue whenBad, std::uint32_t& value)
{
    const std::string text = pathValue(params, name);
    if (!parseDecimalId(text, maximum, value)) {
        utils::formatted_log_t(utils::ERROR, "invalid %1% '%2%' in the request path") % name % text;
        (reply.*whenBad)();
        return false;
    }
    return true;
}

bool readControllerId(const ParameterMap& params, Reply& reply, std::uint16_t& controllerId)
{
    std::uint32_t value = 0;
    if (!readDecimalId(params, CONTROLLER_ID, MAX_CONTROLLER_INDEX, reply,
                       &Reply::schemaValidationErrorNotFound, value)) {
        return false;
    }
    controllerId = static_cast<std::uint16_t>(value);
    return true;
}

} // namespace support
} // namespace plugins
