// The drive groups of a controller: GET /servers/{server_id}/controllers/{controller_id}/drivegroups,
// with the query foreign=1 those of its foreign configurations.
#include "plugins/drivegroup/DriveGroupsPlugin.h"

#include "plugins/model/DriveGroupListAnswer.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"

#include "utils/Logger.h"

#include <utility>

namespace plugins {

DriveGroupsPlugin::Status DriveGroupsPlugin::getDriveGroupList(const RequestTarget& params,
                                                               const json::Object& /*request*/,
                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    model::HandlerTarget target = model::start(*getHTTPCommand());
    return model::answerDriveGroupList(*getHTTPCommand(), params,
                                       {std::move(target.uri), std::move(target.session)},
                                       *physicaldisk::recommendedGroupOperations(*this), response);
}

} // namespace plugins
