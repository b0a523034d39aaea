/*
 * Adds a fixed set of properties to the head that descriptorHead() makes from the three arguments,
 * so descriptors differ only in that head.
 */
#include "plugins/model/ReportDescriptor.h"

#include "plugins/model/OperationDescriptor.h"

#include "common/JsonConstants.h"
#include "json/Elements.h"

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

json::Object reportDescriptor(const std::string& requestUri, const std::string& uponUri,
                              const std::string& uponType)
{
    json::Object descriptor = descriptorHead(requestUri, uponUri, uponType);
    json::Object props;
    props[JC::TYPE] = json::String(JC::REPORT);
    props[JC::SUB_TYPE] = json::String(JC::NONE);
    // The reboot flags are derived from this list, but isAllowed is written by hand with one flag
    // for the one action; a further action needs its own flag there.
    const json::Array actions = texts({JC::DOWNLOAD});
    props[JC::ACTION] = actions;
    props[JC::IS_ALLOWED] = flags({true});
    props[JC::IS_REBOOT_REQUIRED] = notRebootRequired(actions);
    props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    props[JC::STATE] = json::String(JC::NONE);
    descriptor[JC::PROPERTIES] = props;
    return descriptor;
}

} // namespace model
} // namespace plugins
