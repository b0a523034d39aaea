// The legacy drive resource without a server part: make a drive a global hot
// spare or remove its spare role, on the local server.
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/ServerIdentity.h"

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setGlobalSpare(const RequestTarget& params,
                                                              const json::Object& request,
                                                              json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setGlobalSpare";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    // 2-6. The opening; the template has no server part: the local server.
    ParameterMap values = params.values();
    values.emplace(RequestTarget::SERVER_ID, utils::LOCAL_SERVER_ID);
    RequestTarget local(values);
    // A controller the dispatch found missing stays missing for the opening.
    if (params.controller().decimal() && !params.controller().inRange()) {
        local.markControllerMissing();
    }
    DriveRequest drive;
    Bytes pd;
    if (!openDriveRecord(host(), *getHTTPCommand(), local, Opening::PostRepositoryFirst, reply, drive, pd)) {
        return reply.status();
    }
    // 8-11.
    // Without "hotSpare" nothing is answered; then the declared body
    // (DriveOperationBodies.h): one that is no truth value, or a member
    // beside it, is refused.
    if (support::memberOf(request, JsonConstants::HOT_SPARE) == nullptr) {
        return reply.refusedWithoutBody();
    }
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    return sendDriveCommand(drive, reply, pd,
                            support::booleanAt(request, JsonConstants::HOT_SPARE)
                                ? drive.table->makeGlobalHotSpare
                                : drive.table->removeHotSpare);
}

} // namespace plugins
