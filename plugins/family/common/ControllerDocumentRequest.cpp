/*
 * Collects the values a controller document is built from and writes the members that such a
 * document opens with. The values come either from an HTTP request, where a bad path value ends in
 * an error answer, or from an in-process target, where no check is made. Both routes fill the same
 * request object and the writers read only that, so it has to be filled before they run.
 */
#include "plugins/family/common/ControllerDocumentRequest.h"

#include "plugins/support/ListEntries.h"
#include "plugins/support/PathValues.h"

#include "common/JsonConstants.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {
namespace family {

using JC = constants::JsonConstants;

bool readDocumentRequest(const RequestTarget& params, http::HTTPCommand& command,
                         const json::Object& response, support::Reply& reply,
                         ControllerDocumentRequest& request)
{
    request.requestUri = command.getRequestURI();
    // The || stops at the first reader that fails, so a request with two bad ids gets one error
    // answer, not two. On false the fields set further down keep what they held before.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, request.serverId) ||
        !support::readControllerId(params, reply, request.controllerId)) {
        return false;
    }
    request.controllerIdText = params.controller().text();
    request.uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    request.valueTextDepth = support::ListEntries::writesAhead(command, response) ? 1 : 0;
    return true;
}

ControllerDocumentRequest documentRequestOf(const model::DocumentTarget& target)
{
    ControllerDocumentRequest request;
    request.serverId = target.serverId;
    // A target with no text and id 3 gives "3", so the URI never ends in an empty controller id.
    request.controllerIdText =
        target.controllerText.empty() ? std::to_string(target.controllerId.value()) : target.controllerText;
    request.controllerId = target.controllerId;
    request.uriPrefix = target.uriPrefix;
    request.valueTextDepth = target.valueTextDepth;
    request.healthSpec = target.healthSpec;
    // Has to come last, because controllerSelfUri builds from the prefix, server id and controller
    // text set above. With "/api", "s1" and "3" the fallback is "/api/servers/s1/controllers/3".
    request.requestUri = target.requestUri.empty() ? controllerSelfUri(request) : target.requestUri;
    return request;
}

std::string controllerSelfUri(const ControllerDocumentRequest& request)
{
    return request.uriPrefix + "/servers/" + request.serverId + "/controllers/" + request.controllerIdText;
}

void writeDocumentFrame(const ControllerDocumentRequest& request, json::Object& response)
{
    json::ObjectBuilder value(static_cast<json::Object&>(response[JC::VALUE]));
    writeDocumentSelf(request, value);
    json::ObjectBuilder properties = value.AddObject(JC::PROPERTIES);
    writeDocumentIds(request, properties);
}

void writeDocumentSelf(const ControllerDocumentRequest& request, json::ObjectBuilder& value)
{
    json::ObjectBuilder self = value.AddObject(JC::SELF);
    self.Add(JC::URI, json::String(controllerSelfUri(request)));
    self.Add(JC::TYPE, json::String(JC::TYPE_CONTROLLER));
}

void writeDocumentIds(const ControllerDocumentRequest& request, json::ObjectBuilder& properties)
{
    properties.Add(JC::DISPLAY_ID, json::String(request.controllerIdText));
    properties.Add(JC::CONTROLLER_ID, json::Number(request.controllerId.value()));
}

} // namespace family
} // namespace plugins
