/*
 * Builds small pieces of controller documents: links, hexadecimal ids and value-with-unit pairs.
 * The pairs come as a finished object or are written straight into a builder.
 */
#include "plugins/support/DocumentValues.h"

#include "common/JsonConstants.h"
#include "utils/Conversion.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {
namespace support {

using constants::JsonConstants;

// The prefix is read from the preferences on each call. Both ids are joined in as given, without
// escaping, so they must already suit a path.
std::string controllerUri(const std::string& serverId, const std::string& controllerText)
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + serverId + "/controllers/" +
           controllerText;
}

std::string hexId16(std::uint16_t id)
{
    return utils::Conversion::U16ToHexString(id);
}

std::string hexAddress64(std::uint64_t address)
{
    return utils::Conversion::U64ToHexString(address);
}

json::Object sizeObject(double value, const std::string& unit)
{
    json::Object size;
    size[JsonConstants::VALUE] = json::Number(value);
    size[JsonConstants::UNIT] = json::String(unit);
    return size;
}

json::Object temperatureObject(double celsius)
{
    return sizeObject(celsius, JsonConstants::CELSIUS);
}

// Writes the same two members as sizeObject, in the same order; keep both in step when the shape
// changes.
void addSize(json::ObjectBuilder& object, json::Name name, double value, const std::string& unit)
{
    json::ObjectBuilder size = object.AddObject(name);
    size.Add(JsonConstants::VALUE, json::Number(value));
    size.Add(JsonConstants::UNIT, json::String(unit));
}

} // namespace support
} // namespace plugins
