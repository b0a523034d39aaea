// The SECURITY operation of a drive: its one action, ENABLE, has the
// controller secure the drive (secureJBOD).
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <utility>

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace physicaldisk {

// Describes the SECURITY operation of a drive and carries it out. The descriptor reads the drive
// record and turns its allow flag, together with the caller's access, into the answer for ENABLE.
// The setter opens the request, which also reads the drive record, then checks the body and the
// action, and only then sends the command with that record. A step that fails has already written
// its answer into the reply, so the methods just return its status.
support::Reply::Status securityDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                          const json::Object& /*request*/, support::Reply& reply,
                                          json::Object& response)
{
    // 2. The drive record.
    Bytes pd;
    if (!readDrive(drive, reply, pd)) {
        return reply.status();
    }
    // 3. The descriptor.
    json::Object value = descriptorHead(drive);
    json::Object properties =
        operationProperties(JsonConstants::TYPE_SECURITY, {JsonConstants::ACTION_ENABLE});
    // The list runs parallel to the actions passed above, so its one entry belongs to ENABLE. Both
    // conditions must hold: with the record's flag set but no full access the answer is [false].
    properties[JsonConstants::IS_ALLOWED] =
        booleans({drive.fullAccess && view(pd).flag(drovex::pdinfo::kAllowEnableSecurity)});
    // This is again one entry per action, so a second action would need a second entry here and in
    // the allowed list.
    properties[JsonConstants::IS_REBOOT_REQUIRED] = booleans({false});
    properties[JsonConstants::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JsonConstants::STATE] = json::String(JsonConstants::NONE);
    // 4.
    value[JsonConstants::PROPERTIES] = json::UnknownElement(std::move(properties));
    return answerDescriptor(reply, response, value);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskSecurityOperation(const RequestTarget& params,
                                                                                const json::Object& request,
                                                                                json::Object& response)
{
    // The shared request code handles the opening and calls `securityDescriptor` through the
    // pointer; the name passed along is this method's own.
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskSecurityOperation",
                                   &securityDescriptor);
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskSecurityOperation(const RequestTarget& params,
                                                                                const json::Object& request,
                                                                                json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskSecurityOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    // The lambda captures by reference and writes to the same `reply` that `guardAll` is given, so
    // both work on one response.
    return guardAll(reply, name, [&]() {
        // 1. The opening, the repository before the template values; 2. the
        // drive's sequence number.
        DriveRequest drive;
        Bytes pd;
        // The opening fills `drive` and `pd` together, and the command below uses this `pd`
        // without reading the drive again.
        if (!openDriveRecord(host(), *getHTTPCommand(), params, Opening::PostRepositoryFirst, reply, drive,
                             pd)) {
            return reply.status();
        }
        // 3, 5. The action.
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // Every action other than ENABLE ends here, before a command is sent.
        if (actionOf(request) != JsonConstants::ACTION_ENABLE) {
            return reply.operationNotAllowed();
        }
        // 4. The controller decides whether the drive can be secured.
        return sendDriveCommand(drive, reply, pd, drive.table->secureJBOD);
    });
}

} // namespace plugins
