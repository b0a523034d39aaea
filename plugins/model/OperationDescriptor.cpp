/*
 * Small builders for the JSON of an operation descriptor, with the step that puts the finished
 * document into the response. descriptorHead makes the two opening links through uriAndType, texts
 * and flags turn plain lists into arrays, and answerDescriptor comes last, once the descriptor is
 * complete.
 */
#include "plugins/model/OperationDescriptor.h"

#include "common/JsonConstants.h"
#include "json/Elements.h"

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

// URI and type of one link: the callers pass constants side by side.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object uriAndType(const std::string& uri, const std::string& type)
{
    json::Object object;
    object[JC::URI] = json::String(uri);
    object[JC::TYPE] = json::String(type);
    return object;
}

json::Object descriptorHead(const std::string& requestUri, const std::string& controllerUri,
                            const std::string& uponType)
{
    json::Object descriptor;
    descriptor[JC::SELF] = uriAndType(requestUri, JC::TYPE_OPERATION);
    descriptor[JC::UPON] = uriAndType(controllerUri, uponType);
    return descriptor;
}

json::Array texts(std::initializer_list<const char*> values)
{
    json::Array array;
    for (const char* value : values) {
        array.Insert(json::String(value));
    }
    return array;
}

json::Array flags(const std::vector<bool>& values)
{
    json::Array array;
    for (bool value : values) {
        array.Insert(json::Boolean(value));
    }
    return array;
}

json::Array notRebootRequired(const json::Array& actions)
{
    // The length is taken from the actions, which keeps the two arrays parallel: three actions
    // give [false, false, false].
    return flags(std::vector<bool>(actions.Size(), false));
}

http::HTTPCommand::HTTPStatus_ answerDescriptor(support::Reply& reply, json::Object& response,
                                                const json::Object& descriptor)
{
    // success() runs before the test so that its status is written ahead of the value; after an
    // earlier failure the descriptor is left out.
    const http::HTTPCommand::HTTPStatus_ status = reply.success();
    if (!reply.failed()) {
        response[JC::VALUE] = descriptor;
    }
    return status;
}

} // namespace model
} // namespace plugins
