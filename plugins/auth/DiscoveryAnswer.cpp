#include "plugins/auth/DiscoveryAnswer.h"

#include "common/JsonConstants.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

namespace plugins {
namespace auth {

using constants::JsonConstants;

namespace {

const int LOCAL_AGENT = 0;
const int LOCAL_AGENT_SERVICE = 1;
const int REMOTE_CIM_AGENT = 31;

int agentIdOf(const json::UnknownElement& id)
{
    if (id.Is<json::UInt64>()) {
        return static_cast<int>(id.CastTo<json::UInt64>().Value());
    }
    return static_cast<int>(id.CastTo<json::Number>().Value());
}

// An agent id: a whole or floating number.
bool isAgentId(const json::UnknownElement* id)
{
    return id != nullptr && (id->Is<json::UInt64>() || id->Is<json::Number>());
}

} // namespace

bool localServerFromDiscovery(const json::Object& answer, const std::string& serverId, int* agentId,
                              std::string& agentAddress)
{
    // The members of the list and of the entry named are taken as they come
    // (another kind reads as empty); those a decision rests on must be
    // there with their kind, or the entry cannot be read.
    json::Object document = answer;
    const json::Array& values = document[JsonConstants::VALUE_S].ConvertTo<json::Array>();
    for (const json::UnknownElement& value : values) {
        const json::Object* entry = json::find<json::Object>(value);
        if (entry == nullptr) {
            return true;
        }
        json::Object server = *entry;
        json::Object& properties = server[JsonConstants::PROPERTIES].ConvertTo<json::Object>();
        const json::String* displayId = json::find<json::String>(properties, JsonConstants::DISPLAY_ID);
        if (displayId == nullptr) {
            return true;
        }
        if (!utils::StringHelper::compare_ignore_case(displayId->Value(), serverId)) {
            continue;
        }
        json::Array& agents = properties[JsonConstants::AGENTS].ConvertTo<json::Array>();
        json::Object& agent = agents[0].ConvertTo<json::Object>();
        const json::UnknownElement* idElement = json::find<json::UnknownElement>(agent, JsonConstants::ID);
        if (json::find<json::String>(agent, JsonConstants::NAME) == nullptr || !isAgentId(idElement)) {
            return true;
        }
        const int id = agentIdOf(*idElement);
        // A VMware host is reached at its "displayId": discovery's entry
        // for it has no "os" to read an address from.
        if (id == REMOTE_CIM_AGENT) {
            if (agentId != nullptr) {
                *agentId = id;
            }
            agentAddress = displayId->Value();
            return false;
        }
        json::Array& nics = properties[JsonConstants::OS][JsonConstants::NETWORK][JsonConstants::NICS]
                                .ConvertTo<json::Array>();
        const json::String* address =
            json::find<json::String>(nics[0].ConvertTo<json::Object>(), JsonConstants::IP_V4);
        if (address == nullptr) {
            return true;
        }
        agentAddress = address->Value();
        if (agentId != nullptr) {
            *agentId = id;
        }
        return id == LOCAL_AGENT || id == LOCAL_AGENT_SERVICE;
    }
    return false;
}

} // namespace auth
} // namespace plugins
