// The operations lists of a controller's drives for the controller's
// operations (plugins/model/OperationLists.h): each drive's list as GET
// .../physicalDevices/{physical_device_id}/operations answers it, over one
// set of records kept for every drive of the request.
#include "plugins/physicaldisk/DriveOperationsBuilder.h"

#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/DriveOperationReads.h"
#include "plugins/support/ChildRequest.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <exception>

namespace plugins {
namespace physicaldisk {

using constants::JsonConstants;

namespace {

class DriveOperationLists : public model::ElementOperations {
public:
    DriveOperationLists(const BasePlugin& plugin, const http::HTTPCommand& command,
                        model::ControllerTarget target)
        : m_plugin(plugin), m_command(command), m_target(std::move(target)),
          m_prefix(utils::Preferences::get_instance()->get_uri_prefix())
    {
    }

    model::Status list(const std::string& deviceText, json::Object& response) override
    {
        // The operations of each drive of the controller's list: what one drive's throws answers that drive
        // 500, cleared as the request core clears it, and the list goes on.
        try {
            return answer(deviceText, response);
        } catch (const std::exception& error) {
            logHandlerFailure("the operations of a drive", error.what());
        } catch (...) {
            logHandlerFailure("the operations of a drive", "unknown exception");
        }
        response = json::Object();
        return support::Reply(response).internalFailure();
    }

private:
    model::Status answer(const std::string& deviceText, json::Object& response)
    {
        // As the drive's own GET: the opening over the path's values, the
        // descriptors under the drive's operations path.
        RequestTarget params(ParameterMap{{RequestTarget::SERVER_ID, m_target.serverId},
                                          {RequestTarget::CONTROLLER_ID, m_target.controllerText},
                                          {RequestTarget::PHYSICAL_DEVICE_ID, deviceText}});
        params.decideAccess(m_target.access);
        support::Reply reply(response);
        DriveRequest drive;
        if (!openDriveRequest(m_plugin.host(), m_command, params, Opening::Get, reply, drive)) {
            return reply.status();
        }
        drive.uri = m_prefix +
                    support::childPath({JsonConstants::SERVERS, m_target.serverId, JsonConstants::CONTROLLERS,
                                        m_target.controllerText, JsonConstants::PHYSICAL_DEVICES, deviceText,
                                        JsonConstants::OPERATIONS});
        drive.reads = &m_reads;
        return answerOperations(m_plugin, drive, drive.uri, json::Object(), reply, response);
    }

    const BasePlugin& m_plugin;
    const http::HTTPCommand& m_command;
    const model::ControllerTarget m_target;
    const std::string m_prefix;
    OperationReads m_reads;
};

} // namespace

std::unique_ptr<model::ElementOperations> controllerDriveOperations(const BasePlugin& plugin,
                                                                    const http::HTTPCommand& command,
                                                                    const model::ControllerTarget& target)
{
    return std::make_unique<DriveOperationLists>(plugin, command, target);
}

} // namespace physicaldisk
} // namespace plugins
