// One drive group: GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}
// (plugins/model/DriveGroupResource.h builds it).
#include "plugins/drivegroup/DriveGroupPlugin.h"

#include "plugins/model/DriveGroupResource.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"

#include "utils/Logger.h"

namespace plugins {

// Leaves the building and the answer to answerDriveGroup, whose status is returned unchanged. The
// request body is ignored.
DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupData(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // Supplies the URI and session of the current request. The ids are not opened here: `params`
    // goes on as it came, with the operations builder made for this plugin.
    const model::HandlerTarget start = model::start(*getHTTPCommand());
    return model::answerDriveGroup(params, start.uri, start.session,
                                   *physicaldisk::recommendedGroupOperations(*this), response);
}

} // namespace plugins
