#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"

#include "plugins/controlleroperations/OperationDescriptor.h"

#include "common/JsonConstants.h"
#include "json/Elements.h"

namespace plugins {
namespace vdops {

std::string uponUri(const std::string& requestUri, const std::string& type)
{
    const std::size_t at = requestUri.find("/operations/" + type);
    return at == std::string::npos ? requestUri : requestUri.substr(0, at);
}

json::Object descriptorHead(const std::string& requestUri, const std::string& type)
{
    return ctrlops::descriptorHead(requestUri, uponUri(requestUri, type),
                                   constants::JsonConstants::TYPE_VIRTUALDRIVE);
}

json::Object propertiesHead(const char* type, std::initializer_list<const char*> actions,
                            const std::vector<bool>& allowed)
{
    using JC = constants::JsonConstants;
    json::Object properties;
    properties[JC::TYPE] = json::String(type);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    const json::Array actionTexts = ctrlops::texts(actions);
    properties[JC::ACTION] = actionTexts;
    properties[JC::IS_ALLOWED] = ctrlops::flags(allowed);
    properties[JC::IS_REBOOT_REQUIRED] = ctrlops::notRebootRequired(actionTexts);
    return properties;
}

} // namespace vdops
} // namespace plugins
