// Creating virtual drives: POST
// /servers/{server_id}/controllers/{controller_id}/virtualdrives. An
// advanced request naming new drive groups ("driveGroup" with its
// "virtualDrives" and "spares"; every element when there are several) is
// checked and added to the controller's configuration by the steps the
// drive-group creation shares; one naming the free space of an existing
// drive group ("uponFreeSpace") adds its virtual drives there
// (FreeSpaceCreation.h); one that names neither is refused.
// A simple request is expanded into new drive groups, which are then created
// by the same steps (SimpleCreationRequest.h); an SSD-cache drive ("TORVANE2") has its own
// path (SsdCacheCreation.h).
#include "plugins/virtualdrivecreate/VirtualDrivesCreatePlugin.h"

#include "plugins/controller/ConfigurationServiceBuilder.h"
#include "plugins/model/ControllerGeneration.h"
#include "plugins/model/CreationFailures.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "plugins/virtualdrivecreate/CreationBody.h"
#include "plugins/virtualdrivecreate/CreationRequestChecks.h"
#include "plugins/virtualdrivecreate/FreeSpaceCreation.h"
#include "plugins/virtualdrivecreate/NewDriveGroups.h"
#include "plugins/virtualdrivecreate/SimpleCreationRequest.h"
#include "plugins/virtualdrivecreate/SsdCacheCreation.h"

#include "utils/Logger.h"

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;
using Status = HTTP::HTTPStatus_;

// A simple request's steps on the request's own controller and session: the
// generic configuration service, answered as its own request answers it (its
// builders answer failures by status and throw nothing), and
// the creation of the new drive groups of the built request, the URI of its
// failures this resource's.
class ControllerSimpleSteps final : public virtualdrivecreate::SimpleCreationSteps {
public:
    ControllerSimpleSteps(const BasePlugin& plugin, const http::HTTPCommand& command,
                          const model::HandlerTarget& target, const ControllerId& controller)
        : m_plugin(plugin), m_command(command), m_target(target), m_controller(controller),
          m_controllerUri(support::joinedText(
              {command.getURIPrefix(), "/servers/", target.serverId, "/controllers/", controller.text()}))
    {
    }

    Status readService(json::Object& service) const override
    {
        return controller::answerConfigurationService(m_plugin, m_command, m_target.serverId, m_controller,
                                                      m_controllerUri + "/configurationservice",
                                                      json::Object(), service);
    }

    Status createAdvanced(const json::Object& advanced, json::Object& response) const override
    {
        model::HandlerTarget nested = m_target;
        nested.uri = m_controllerUri + "/virtualdrives";
        response = json::Object();
        support::Reply reply(response);
        // One new drive group per element; none when the request built nothing.
        const std::size_t groups = support::arrayAt(advanced, "parameters").Size();
        if (groups == 0) {
            return model::creationUnreadable(reply, "the creation request has no parameters");
        }
        return virtualdrivecreate::createNewDriveGroups(
            nested, static_cast<std::uint16_t>(m_controller.value()), advanced, reply, groups > 1);
    }

private:
    const BasePlugin& m_plugin;
    const http::HTTPCommand& m_command;
    const model::HandlerTarget& m_target;
    const ControllerId& m_controller;
    const std::string m_controllerUri;
};

// The creation that a request of each kind makes on the controller.
Status createOfKind(const BasePlugin& plugin, const http::HTTPCommand& command,
                    const model::HandlerTarget& target, const ControllerId& controller,
                    const json::Object& request, json::Object& response)
{
    support::Reply reply(response);
    const auto controllerId = static_cast<std::uint16_t>(controller.value());
    // 6-8: one creation path per kind of request.
    using virtualdrivecreate::CreationKind;
    switch (virtualdrivecreate::classifyCreation(request)) {
    case CreationKind::NewDriveGroup:
        return virtualdrivecreate::createNewDriveGroups(target, controllerId, request, reply, false);
    case CreationKind::Simple:
        return virtualdrivecreate::createSimpleVirtualDriveRequest(
            ControllerSimpleSteps(plugin, command, target, controller), request, response);
    case CreationKind::SsdCache:
        return virtualdrivecreate::createTorvaneVirtualDrive(target, controllerId, request, reply);
    case CreationKind::FreeSpace:
        return virtualdrivecreate::createOnFreeSpace(plugin, target, controllerId, request, reply);
    case CreationKind::SeveralNewGroups:
        return virtualdrivecreate::createNewDriveGroups(target, controllerId, request, reply, true);
    case CreationKind::Nothing:
        // No new drive group and no free space: nothing would be
        // created, and nothing is sent.
        utils::formatted_log_t(utils::ERROR, "Error:  the creation request names nothing to create");
        return reply.invalidInput();
    case CreationKind::NoParameters:
        return model::creationUnreadable(reply, "the creation request has no parameters");
    }
    return reply.operationNotAllowed();
}

} // namespace

VirtualDrivesCreatePlugin::VirtualDrivesCreatePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

VirtualDrivesCreatePlugin::~VirtualDrivesCreatePlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<VirtualDrivesCreatePlugin>& VirtualDrivesCreatePlugin::routes()
{
    using P = VirtualDrivesCreatePlugin;
    using http::RestApi;
    static const RouteTable<P> table = {
        {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/virtualdrives", Access::Full,
         &P::createVirtualDrives, virtualdrivecreate::creationBody()},
    };
    return table;
}

VirtualDrivesCreatePlugin::Status VirtualDrivesCreatePlugin::createVirtualDrives(const RequestTarget& params,
                                                                                 const json::Object& request,
                                                                                 json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target;
    // 2. Full access: the row's.
    // 3-5. The command table, then the path values: decimal digits of a
    // controller index, never cut down to another one.
    static const model::OpeningPolicy policy{
        {model::OpeningStep::Table, model::OpeningStep::Server, model::OpeningStep::Controller}};
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    // The declared body (CreationBody.h), once the controller has answered for itself.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    return createOfKind(*this, *getHTTPCommand(), target, params.controller(), request, response);
}

} // namespace plugins
