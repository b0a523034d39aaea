// The name and policies of a virtual drive:
// PUT /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/VirtualDrivePropertyChanges.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/BodyContract.h"
#include "utils/Logger.h"

#include <vector>

namespace plugins {

LogicalDrivePlugin::Status LogicalDrivePlugin::updateLogicalDriveInfo(const RequestTarget& params,
                                                                      const json::Object& request,
                                                                      json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-6.
    static const model::OpeningPolicy policy = model::elementOpening(PathValue::VirtualDrive);
    model::HandlerTarget target;
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    const auto controllerId = static_cast<std::uint16_t>(target.controllerId.value());
    const std::uint32_t driveId = target.element.number();
    const _COMMAND_HELPER_INFO& table = *target.table;

    // 7. An id above 255 names no virtual drive: answered as one the
    // controller does not have, nothing sent.
    std::vector<std::uint8_t> ldInfo(drovex::ldinfo::kSize, 0);
    ids::Target named;
    int status = model::targetIdOf(driveId, named)
                     ? table.getLogicalDriveInfo(controllerId, named.value(), ldInfo.data(),
                                                 target.serverId.c_str(), target.session.c_str())
                     : model::ELEMENT_NOT_FOUND_STATUS;
    if (status == model::ELEMENT_NOT_FOUND_STATUS) {
        // The element the path names is missing: the request's fault.
        return reply.elementNotFoundAtNotFound(target.uri);
    }
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }

    // The declared body (VirtualDriveBodies.h), once the drive has answered for itself.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }

    // 8-14. Nothing is sent when nothing is to change.
    const drovex::MutableRecord info(ldInfo.data(), ldInfo.size());
    unsigned changes = 0;
    if (!vdrive::applyPropertyChanges(request, info, reply, changes)) {
        return reply.status();
    }
    if (changes == 0) {
        return reply.invalidInput();
    }
    info.set(drovex::ldinfo::kTargetId, named.value());

    // 15.
    status = table.modifyLogicalDriveSettings(controllerId, named.value(),
                                              static_cast<std::uint16_t>(info.get(drovex::ldinfo::kSequence)),
                                              ldInfo.data(), target.serverId.c_str(), target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    // 17.
    return reply.success();
}

} // namespace plugins
