// The member drives of a virtual drive, native or foreign ("f" + target id):
// GET /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/physicalDevices.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "plugins/model/HandlerSteps.h"
#include "plugins/model/VirtualDriveMemberList.h"
#include "utils/Logger.h"

namespace plugins {

LogicalDrivePlugin::Status LogicalDrivePlugin::getLogicalDrivePhysicalDevices(const RequestTarget& params,
                                                                              const json::Object& /*request*/,
                                                                              json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-4.
    static const model::OpeningPolicy policy{{model::OpeningStep::Server, model::OpeningStep::Controller}};
    model::HandlerTarget opened;
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, opened)) {
        return reply.status();
    }
    model::MemberDrivesTarget target;
    target.uri = opened.uri;
    target.session = opened.session;
    target.serverId = opened.serverId;
    target.controllerId = opened.controllerId;
    target.controllerText = opened.controllerText;
    if (!model::parseElementId(params.virtualDrive().text(), target.drive)) {
        return reply.schemaValidationErrorNotFound();
    }
    // 5-12. The drive family includes this one's builders, so its source of
    // the drives' descriptors is handed to this plugin.
    return model::answerMemberDrives(getHTTPCommand(), *m_builders.recommendedOperations(*this), target,
                                     response);
}

} // namespace plugins
