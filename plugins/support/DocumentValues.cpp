#include "plugins/support/DocumentValues.h"

#include "common/JsonConstants.h"
#include "utils/Conversion.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {
namespace support {

using constants::JsonConstants;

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

std::string textMember(const json::Object& object, const std::string& name)
{
    auto member = object.Find(name);
    if (member == object.end()) {
        return std::string();
    }
    try {
        return static_cast<const json::String&>(member->element).Value();
    } catch (const json::Exception&) {
        return std::string();
    }
}

json::UnknownElement memberOrNull(const json::Object& object, const std::string& name)
{
    const auto member = object.Find(name);
    return member == object.end() ? json::UnknownElement(json::Null()) : member->element;
}

} // namespace support
} // namespace plugins
