// One free space, in its drive group's form and in the controller's form
// (plugins/model/FreeSpaceResource.h builds both).
#include "plugins/drivegroup/DriveGroupPlugin.h"

#include "plugins/model/FreeSpaceResource.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"

namespace plugins {

// Answers a free space addressed below its drive group. The path values go on unchecked to
// answerFreeSpace, which writes the response and gives the status.
DriveGroupPlugin::Status DriveGroupPlugin::getDriveGroupFreeSpaceData(const RequestTarget& params,
                                                                      const json::Object& /*request*/,
                                                                      json::Object& response)
{
    const model::HandlerTarget start = model::start(*getHTTPCommand());
    // The false selects the drive group's form. The operations object is a temporary that lives
    // until the call has returned, so it must not be kept beyond it.
    return model::answerFreeSpace(params, start.uri, start.session, false,
                                  *physicaldisk::recommendedGroupOperations(*this), response);
}

// Takes the same route as the drive-group handler, for a free space addressed directly below the
// controller.
DriveGroupPlugin::Status DriveGroupPlugin::getControllerFreeSpaceData(const RequestTarget& params,
                                                                      const json::Object& /*request*/,
                                                                      json::Object& response)
{
    const model::HandlerTarget start = model::start(*getHTTPCommand());
    // The true selects the controller's form; the rest of the arguments are the same.
    return model::answerFreeSpace(params, start.uri, start.session, true,
                                  *physicaldisk::recommendedGroupOperations(*this), response);
}

} // namespace plugins
