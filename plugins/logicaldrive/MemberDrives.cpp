// The member drives of a virtual drive, native or foreign ("f" + target id):
// GET /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/physicalDevices.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "plugins/model/HandlerSteps.h"
#include "plugins/model/VirtualDriveMemberList.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/PathValues.h"
#include "utils/Logger.h"

namespace plugins {

LogicalDrivePlugin::Status LogicalDrivePlugin::getLogicalDrivePhysicalDevices(const RequestTarget& params,
                                                                              const json::Object& /*request*/,
                                                                              json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const model::HandlerTarget request = model::start(*getHTTPCommand());
    model::MemberDrivesTarget target;
    target.uri = request.uri;
    target.session = request.session;
    target.controllerText = params.controller().text();
    // 2-4.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, target.serverId) ||
        !support::readControllerId(params, reply, target.controllerId)) {
        return reply.status();
    }
    if (!model::parseElementId(params.virtualDrive().text(), target.drive)) {
        return reply.schemaValidationErrorNotFound();
    }
    // 5-12.
    return model::answerMemberDrives(getHTTPCommand(), support::OperationsOfTheirRoutes(*this), target,
                                     response);
}

} // namespace plugins
