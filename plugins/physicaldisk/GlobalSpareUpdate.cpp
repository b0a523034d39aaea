// The legacy drive resource without a server part: make a drive a global hot
// spare or remove its spare role, on the local server.
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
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
    // Without "hotSpare" nothing is answered; one that is no truth value is refused.
    const support::StrictMember<bool> hotSpare =
        support::strictBoolean(support::memberOf(request, JsonConstants::HOT_SPARE));
    if (hotSpare.absent()) {
        return reply.refusedWithoutBody();
    }
    if (hotSpare.refused()) {
        return reply.invalidInput();
    }
    return sendDriveCommand(drive, reply, pd,
                            hotSpare.value ? drive.table->makeGlobalHotSpare : drive.table->removeHotSpare);
}

} // namespace plugins
