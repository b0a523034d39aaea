/*
 * Turns a description text into an entry of a server map, or logs why it cannot. insertDescription
 * parses the text, has firstAgentId read the agent kind and adds the object under the given
 * address; a refused description leaves the map as it was. There is no return value, so a caller
 * that needs the outcome must look at the map.
 */
#include "discovery/ServerDescriptions.h"

#include "utils/Logger.h"
#include "json/Array.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <cstdint>
#include <sstream>

namespace discovery {

namespace {

// "properties" / "agents" [0] / "id" of the description, 0 when it has none.
double firstAgentId(const json::Object& description)
{
    // Presence and type are checked at each level before the cast, so a gap or a wrong type gives
    // 0.
    const json::Object::const_iterator properties = description.Find("properties");
    if (properties == description.end() || !properties->element.Is<json::Object>()) {
        return 0;
    }
    const json::Object& fields = properties->element.CastTo<json::Object>();
    const json::Object::const_iterator agents = fields.Find("agents");
    if (agents == fields.end() || !agents->element.Is<json::Array>() ||
        agents->element.CastTo<json::Array>().Empty()) {
        return 0;
    }
    const json::UnknownElement& agent = agents->element.CastTo<json::Array>()[0];
    if (!agent.Is<json::Object>()) {
        return 0;
    }
    const json::Object::const_iterator id = agent.CastTo<json::Object>().Find("id");
    return id != agent.CastTo<json::Object>().end() && id->element.Is<json::Number>()
               ? id->element.CastTo<json::Number>().Value()
               : 0;
}

} // namespace

void insertDescription(ServerMap& map, const std::string& ip, const std::string& description)
{
    if (description.empty()) {
        utils::formatted_log_t(utils::DEBUG, "Server Details List is$ Empty");
        return;
    }
    json::Object object;
    std::istringstream input(description);
    // The reader answers a text that is no document with its exception only.
    try {
        json::Reader::Read(object, input);
    } catch (const json::Reader::ScanException& e) {
        utils::formatted_log_t(utils::DEBUG,
                               "json %4%, caught json::ScanException: %1%, at line: %2% offset: %3%") %
            e.what() % (e.location().line + 1) % (e.location().column + 1) % description;
        return;
    } catch (const json::Reader::ParseException& e) {
        utils::formatted_log_t(utils::DEBUG,
                               "json %4%, caught json::ParseException: %1%, at line: %2% offset: %3%") %
            e.what() % (e.locationBegin().line + 1) % (e.locationBegin().column + 1) % description;
        return;
    } catch (const json::Exception& e) {
        utils::formatted_log_t(utils::DEBUG, "json %2%, caught json::Exception: %1%") % e.what() %
            description;
        return;
    }
    const double agent = firstAgentId(object);
    // The range test comes first because converting a double outside it to uint32_t is undefined;
    // written as a negation, it also refuses NaN. The second test refuses fractions: 1.5 converts
    // to 1 and differs. The third compares the low byte alone, so CIM_AGENT_ID + 256 is treated
    // like CIM_AGENT_ID.
    if (!(agent >= 0 && agent < 4294967296.0) ||
        agent != static_cast<double>(static_cast<std::uint32_t>(agent)) ||
        (static_cast<std::uint32_t>(agent) & 0xFF) == CIM_AGENT_ID) {
        utils::formatted_log_t(utils::ERROR,
                               "Description for IP=%1% refused: agent kind %2% is no server's") %
            ip % agent;
        return;
    }
    // The first description for an address wins; emplace does nothing when there is one.
    map.emplace(ip, object);
}

} // namespace discovery
