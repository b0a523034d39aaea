/*
 * Fills a JSON object with an operation's properties, in the order of the assignments below, using
 * textsOf for the actions and the shared flags helper for the boolean arrays.
 */
#include "plugins/model/OperationProperties.h"

#include "plugins/model/OperationDescriptor.h"

#include "common/JsonConstants.h"

namespace plugins {
namespace model {

namespace {

using JC = constants::JsonConstants;

json::Array textsOf(const std::vector<std::string>& texts)
{
    json::Array array;
    for (const std::string& text : texts) {
        array.Insert(json::String(text));
    }
    return array;
}

} // namespace

void buildOperationProperties(const OperationProperties& operation, json::Object& target)
{
    target[JC::TYPE] = json::String(operation.type);
    target[JC::SUB_TYPE] = json::String(operation.subType);
    target[JC::ACTION] = textsOf(operation.actions);
    target[JC::IS_ALLOWED] = flags(operation.allowed);
    // The braces make a list of one flag, so false is written as [false], whatever the number of
    // actions.
    target[JC::IS_REBOOT_REQUIRED] = flags({operation.rebootRequired});
    target[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(operation.progressAvailable);
    target[JC::STATE] = json::String(operation.state);
}

} // namespace model
} // namespace plugins
