#include "plugins/family/common/ControllerDocumentRequest.h"

#include "plugins/support/PathValues.h"

#include "common/JsonConstants.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {
namespace family {

using JC = constants::JsonConstants;

bool readDocumentRequest(const RequestTarget& params, const http::HTTPCommand& command, support::Reply& reply,
                         ControllerDocumentRequest& request)
{
    request.requestUri = command.getRequestURI();
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, request.serverId) ||
        !support::readControllerId(params, reply, request.controllerId)) {
        return false;
    }
    request.controllerIdText = params.controller().text();
    request.uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    return true;
}

ControllerDocumentRequest documentRequestOf(const controllerdoc::DocumentTarget& target)
{
    ControllerDocumentRequest request;
    request.serverId = target.serverId;
    request.controllerIdText =
        target.controllerText.empty() ? std::to_string(target.controllerId) : target.controllerText;
    request.controllerId = target.controllerId;
    request.uriPrefix = target.uriPrefix;
    request.requestUri = target.requestUri.empty() ? controllerSelfUri(request) : target.requestUri;
    return request;
}

std::string controllerSelfUri(const ControllerDocumentRequest& request)
{
    return request.uriPrefix + "/servers/" + request.serverId + "/controllers/" + request.controllerIdText;
}

void writeDocumentFrame(const ControllerDocumentRequest& request, json::Object& response)
{
    json::Object& value = response[JC::VALUE];
    json::Object& self = value[JC::SELF];
    self[JC::URI] = json::String(controllerSelfUri(request));
    self[JC::TYPE] = json::String(JC::TYPE_CONTROLLER);
    json::Object& properties = value[JC::PROPERTIES];
    properties[JC::DISPLAY_ID] = json::String(request.controllerIdText);
    properties[JC::CONTROLLER_ID] = json::Number(request.controllerId);
}

} // namespace family
} // namespace plugins
