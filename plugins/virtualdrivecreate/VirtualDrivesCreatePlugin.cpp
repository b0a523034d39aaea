// Creating virtual drives: POST
// /servers/{server_id}/controllers/{controller_id}/virtualdrives. An
// advanced request naming a new drive group ("driveGroup" with its
// "virtualDrives" and "spares") is checked and added to the controller's
// configuration by the steps the drive-group creation shares; one naming
// the free space of an existing drive group ("uponFreeSpace") adds its
// virtual drives there (FreeSpaceCreation). The simple and SSD-cache
// requests, and several new drive groups in one request, are refused as
// not supported, with nothing sent to the controller.
#include "plugins/virtualdrivecreate/VirtualDrivesCreatePlugin.h"

#include "plugins/drivegroup/DriveGroupCreationSteps.h"
#include "plugins/logicaldrive/HandlerSteps.h"
#include "plugins/server/DocumentPaths.h"
#include "plugins/support/Reply.h"
#include "plugins/virtualdrivecreate/CreationRequestChecks.h"
#include "plugins/virtualdrivecreate/FreeSpaceCreation.h"

#include "utils/Conversion.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"

#include <cstdlib>
#include <exception>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;

// The member names of an element of "parameters".
drivegroup::CreationKeys creationKeys()
{
    drivegroup::CreationKeys keys;
    keys.group = "driveGroup";
    keys.virtualDrives = "virtualDrives";
    keys.spares = "spares";
    return keys;
}

} // namespace

VirtualDrivesCreatePlugin::VirtualDrivesCreatePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::VirtualDrivesCreatePlugin::VirtualDrivesCreatePlugin");
    bindRoutes(this, routes());
}

VirtualDrivesCreatePlugin::~VirtualDrivesCreatePlugin()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY,
                           "plugins::VirtualDrivesCreatePlugin::~VirtualDrivesCreatePlugin");
}

const RouteTable<VirtualDrivesCreatePlugin>& VirtualDrivesCreatePlugin::routes()
{
    using P = VirtualDrivesCreatePlugin;
    using http::RestApi;
    static const RouteTable<P> table = {
        {RestApi::POST, "/servers/{server_id}/controllers/{controller_id}/virtualdrives", true,
         &P::createVirtualDrives},
    };
    return table;
}

VirtualDrivesCreatePlugin::Status VirtualDrivesCreatePlugin::createVirtualDrives(const ParameterMap& params,
                                                                                 const json::Object& request,
                                                                                 json::Object& response)
{
    // 1.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::VirtualDrivesCreatePlugin::createVirtualDrives");
    support::Reply reply(response);
    steps::HandlerTarget target = steps::start(*getHTTPCommand());
    try {
        // 2.
        if (!steps::checkAccess(*getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 3-4.
        target.table = steps::commandTable(reply);
        if (target.table == nullptr) {
            return reply.status();
        }
        // 5.
        const std::string controllerText = steps::templateValue(params, "{controller_id}");
        target.serverId = steps::templateValue(params, "{server_id}");
        if (!steps::checkServerId(target.serverId, reply)) {
            return reply.status();
        }
        if (controllerText.empty() || utils::Conversion::is_numeric(controllerText.c_str()) == 0) {
            return reply.schemaValidationError(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
        }
        const auto controllerId = static_cast<std::uint16_t>(std::atoi(controllerText.c_str()));
        // 6-8: one creation path per kind of request.
        using virtualdrivecreate::CreationKind;
        switch (virtualdrivecreate::classifyCreation(request)) {
        case CreationKind::NewDriveGroup: {
            // A drive group the records cannot hold is refused before the
            // controller is asked anything.
            const std::string refused = virtualdrivecreate::checkNewDriveGroup(request);
            if (!refused.empty()) {
                utils::formatted_log_t(utils::ERROR, "%1%") % refused;
                return reply.invalidInput();
            }
            return drivegroup::addNewDriveGroup(target, controllerId, request, creationKeys(), reply,
                                                drivegroup::CreationAnswers{true, true});
        }
        case CreationKind::Simple:
            return reply.operationNotAllowed();
        case CreationKind::SsdCache:
            return reply.operationNotAllowed();
        case CreationKind::FreeSpace:
            return virtualdrivecreate::createOnFreeSpace(*this, target, controllerId, request, reply);
        case CreationKind::SeveralNewGroups:
            return reply.operationNotAllowed();
        case CreationKind::Nothing:
            return reply.operationNotAllowed();
        }
        return reply.operationNotAllowed();
    } catch (utils::PluginException& error) {
        // 10.
        const std::string text = error.what();
        utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % text;
        return reply.failure(HTTP::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT,
                             static_cast<std::uint64_t>(error.getErrorStatusCode()), text);
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % error.what();
        return reply.refusedWithoutBody(HTTP::HTTP_CLIENT_ERROR_REQUEST_TIMEOUT);
    }
}

} // namespace plugins
