#include "plugins/auth/DiscoveryAnswer.h"

#include "common/JsonConstants.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <exception>

namespace plugins {
namespace auth {

using constants::JsonConstants;

namespace {

const int LOCAL_AGENT = 0;
const int LOCAL_AGENT_SERVICE = 1;
const int REMOTE_CIM_AGENT = 31;

// A leaf read strictly: the JSON model's exception when it is missing or of another kind.
const json::UnknownElement& leaf(json::Object& container, const char* name)
{
    return static_cast<const json::Object&>(container)[name];
}

int agentIdOf(const json::UnknownElement& id)
{
    if (id.Is<json::UInt64>()) {
        return static_cast<int>(id.CastTo<json::UInt64>().Value());
    }
    return static_cast<int>(id.CastTo<json::Number>().Value());
}

} // namespace

bool localServerFromDiscovery(const json::Object& answer, const std::string& serverId, int* agentId,
                              std::string& agentAddress)
{
    try {
        json::Object document = answer;
        const json::Array& values = static_cast<json::Array&>(document[JsonConstants::VALUE_S]);
        for (const json::UnknownElement& value : values) {
            json::Object server = static_cast<const json::Object&>(value);
            json::Object& properties = server[JsonConstants::PROPERTIES];
            const std::string& displayId =
                leaf(properties, JsonConstants::DISPLAY_ID).CastTo<json::String>().Value();
            if (!utils::StringHelper::compare_ignore_case(displayId, serverId)) {
                continue;
            }
            json::Array& agents = properties[JsonConstants::AGENTS];
            json::Object& agent = agents[0];
            leaf(agent, JsonConstants::NAME).CastTo<json::String>();
            const int id = agentIdOf(leaf(agent, JsonConstants::ID));
            // A VMware host is reached at its "displayId": discovery's entry
            // for it has no "os" to read an address from.
            if (id == REMOTE_CIM_AGENT) {
                if (agentId != nullptr) {
                    *agentId = id;
                }
                agentAddress = displayId;
                return false;
            }
            json::Array& nics = properties[JsonConstants::OS][JsonConstants::NETWORK][JsonConstants::NICS];
            json::Object& firstNic = nics[0];
            agentAddress = leaf(firstNic, JsonConstants::IP_V4).CastTo<json::String>().Value();
            if (agentId != nullptr) {
                *agentId = id;
            }
            return id == LOCAL_AGENT || id == LOCAL_AGENT_SERVICE;
        }
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

} // namespace auth
} // namespace plugins
