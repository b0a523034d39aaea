// Creating virtual drives: POST
// /servers/{server_id}/controllers/{controller_id}/virtualdrives. An
// advanced request naming new drive groups ("driveGroup" with its
// "virtualDrives" and "spares"; every element when there are several) is
// checked and added to the controller's configuration by the steps the
// drive-group creation shares; one naming the free space of an existing
// drive group ("uponFreeSpace") adds its virtual drives there
// (FreeSpaceCreation.h); one that names nothing adds an empty configuration.
// A simple request is expanded into an advanced one and posted in process
// (SimpleCreationRequest.h); an SSD-cache drive ("TORVANE2") has its own
// path (SsdCacheCreation.h).
#include "plugins/virtualdrivecreate/VirtualDrivesCreatePlugin.h"

#include "plugins/model/HandlerSteps.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/virtualdrivecreate/CreationRequestChecks.h"
#include "plugins/virtualdrivecreate/FreeSpaceCreation.h"
#include "plugins/virtualdrivecreate/NewDriveGroups.h"
#include "plugins/virtualdrivecreate/SimpleCreationRequest.h"
#include "plugins/virtualdrivecreate/SsdCacheCreation.h"

#include "utils/Exceptions.h"
#include "utils/Logger.h"

#include <exception>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;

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
         &P::createVirtualDrives},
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
    model::HandlerTarget target = model::start(*getHTTPCommand());
    try {
        // 2. Full access: the row's.
        // 3-4.
        target.table = model::commandTable(reply);
        if (target.table == nullptr) {
            return reply.status();
        }
        // 5.
        const std::string controllerText = params.controller().text();
        target.serverId = params.serverId();
        if (!support::serverIdNotEmpty(target.serverId, reply)) {
            return reply.status();
        }
        // Decimal digits of a controller index, never cut down to another one.
        const std::uint32_t controllerValue = params.controller().value();
        if (!params.controller().inRange()) {
            return reply.schemaValidationErrorNotFound();
        }
        const auto controllerId = static_cast<std::uint16_t>(controllerValue);
        // A member of another kind or out of range never reads as a default.
        if (!virtualdrivecreate::creationRequestKinds(request)) {
            return reply.invalidInput();
        }
        // 6-8: one creation path per kind of request.
        using virtualdrivecreate::CreationKind;
        switch (virtualdrivecreate::classifyCreation(request)) {
        case CreationKind::NewDriveGroup:
            return virtualdrivecreate::createNewDriveGroups(target, controllerId, request, reply, false);
        case CreationKind::Simple:
            return virtualdrivecreate::createSimpleVirtualDriveRequest(*this, target, controllerText, request,
                                                                       response);
        case CreationKind::SsdCache:
            return virtualdrivecreate::createTorvaneVirtualDrive(target, controllerId, request, reply);
        case CreationKind::FreeSpace:
            return virtualdrivecreate::createOnFreeSpace(*this, target, controllerId, request, reply);
        case CreationKind::SeveralNewGroups:
            return virtualdrivecreate::createNewDriveGroups(target, controllerId, request, reply, true);
        case CreationKind::Nothing:
            return virtualdrivecreate::addEmptyConfiguration(target, controllerId, reply);
        case CreationKind::NoParameters:
            utils::formatted_log_t(utils::ERROR, "Error:  the creation request has no parameters");
            return reply.refusedWithoutBodyTimeout();
        }
        return reply.operationNotAllowed();
    } catch (utils::PluginException& error) {
        // 10.
        const std::string text = error.what();
        utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % text;
        return reply.creationAborted(error);
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % error.what();
        return reply.refusedWithoutBodyTimeout();
    }
}

} // namespace plugins
