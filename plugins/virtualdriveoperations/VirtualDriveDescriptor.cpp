/*
 * Builds the leading parts of an operation descriptor: descriptorHead passes the address from
 * uponUri to the shared model builder, and propertiesHead extends what propertiesStart returns.
 */
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"

#include "plugins/model/OperationDescriptor.h"

#include "common/JsonConstants.h"
#include "json/Elements.h"

namespace plugins {
namespace vdops {

std::string uponUri(const std::string& requestUri, const std::string& type)
{
    // For type "ERASE", ".../virtualdrives/3/operations/ERASE" gives ".../virtualdrives/3". This
    // is a plain substring search, so a longer segment that begins with `type` is cut there too.
    const std::size_t at = requestUri.find("/operations/" + type);
    return at == std::string::npos ? requestUri : requestUri.substr(0, at);
}

json::Object descriptorHead(const std::string& requestUri, const std::string& type)
{
    return model::descriptorHead(requestUri, uponUri(requestUri, type),
                                 constants::JsonConstants::TYPE_VIRTUALDRIVE);
}

json::Object propertiesStart(const char* type, std::initializer_list<const char*> actions,
                             const std::vector<bool>& allowed)
{
    using JC = constants::JsonConstants;
    json::Object properties;
    properties[JC::TYPE] = json::String(type);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    properties[JC::ACTION] = model::texts(actions);
    // The sizes are not compared here: the caller passes one flag per action, in the order of
    // `actions`.
    properties[JC::IS_ALLOWED] = model::flags(allowed);
    return properties;
}

json::Object propertiesHead(const char* type, std::initializer_list<const char*> actions,
                            const std::vector<bool>& allowed)
{
    json::Object properties = propertiesStart(type, actions, allowed);
    // Sized from `actions`, so this list keeps one entry per action.
    properties[constants::JsonConstants::IS_REBOOT_REQUIRED] =
        model::flags(std::vector<bool>(actions.size(), false));
    return properties;
}

} // namespace vdops
} // namespace plugins
