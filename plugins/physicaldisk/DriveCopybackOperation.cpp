// The COPYBACK operation of a source drive: its state, progress and the
// destinations it may copy to, and start (onto a destination), stop, pause
// and resume.
#include "plugins/model/DriveProgress.h"
#include "plugins/physicaldisk/CopybackTargets.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/ElementUri.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace physicaldisk {

// The request's own server and controller go into the comparison, so a URI that names a drive
// elsewhere is refused. The destination is written only on success; on false the caller's value
// stays as it was.
bool copybackDestination(const std::string& uri, const std::string& prefix, const std::string& serverId,
                         std::uint32_t controllerId, std::uint16_t& destination)
{
    std::uint32_t device = 0;
    if (!support::readOwnElementUri(uri, prefix, support::UriKind::Drive, serverId, controllerId, device)) {
        return false;
    }
    // The parser fills a 32-bit number while device ids have 16 bits. The cast loses nothing as
    // long as ids above 65535 are refused before this line.
    destination = static_cast<std::uint16_t>(device);
    return true;
}

} // namespace physicaldisk

namespace physicaldisk {

// Reads the state from what the drive allows next instead of from a progress bit: stop with
// suspend means a copyback is running, stop with resume means it is paused. The other combinations
// count as not running, and only those can lead to a search for destinations.
support::Reply::Status copybackDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                          const json::Object& /*request*/, support::Reply& reply,
                                          json::Object& response)
{
    // 1, 2. The controller and the drive records.
    Bytes ctrl;
    Bytes pd;
    if (!readRecords(drive, reply, ctrl, pd)) {
        return reply.status();
    }
    // 3.
    json::Object value = descriptorHead(drive);
    json::Object properties = operationProperties(JsonConstants::TYPE_COPYBACK, fourActions());
    // 4. The row, by the drive's allowed operations.
    using namespace drovex::pdinfo;
    const drovex::ConstRecord source = view(pd);
    // The flags stand for START, STOP, PAUSE and RESUME and must keep the order of fourActions.
    // This row, with nothing allowed, remains if neither branch below applies.
    RunRow row{JsonConstants::STATE_NOT_RUNNING, {false, false, false, false}, false};
    // The exact opposite of the two branches below taken together: false only if stop is allowed
    // along with suspend or resume. Stop allowed alone still gives true. Change this whenever a
    // branch changes.
    const bool startRow = !source.flag(kAllowStopCopyback) ||
                          (!source.flag(kAllowSuspendCopyback) && !source.flag(kAllowResumeCopyback));
    // Suspend is tested before resume, so a drive that allows stop, suspend and resume at once is
    // reported as ongoing, with STOP and PAUSE offered.
    if (source.flag(kAllowStopCopyback) && source.flag(kAllowSuspendCopyback)) {
        row = {JsonConstants::STATE_ON_GOING, {false, true, true, false}, true};
    } else if (source.flag(kAllowStopCopyback) && source.flag(kAllowResumeCopyback)) {
        row = {JsonConstants::STATE_PAUSED, {false, true, false, true}, false};
    }
    // 5. The progress of row 1.
    json::Object progress;
    if (!rowProgress(drive, reply, row, ctrl, model::getPDCopybackProgress, progress)) {
        return reply.status();
    }
    // 6. Row 3: the destinations, whatever the access level.
    if (startRow && source.flag(kAllowStartCopyback)) {
        // The search reads the configuration and the drive list, so it runs only once the flags
        // have made a start possible.
        const std::vector<std::uint16_t> destinations =
            getEligibleCopyBackDrives(drive.context(), view(ctrl), source);
        // START is offered only if there is somewhere to copy to. Destinations 8 and 12 give a
        // true flag and two elements; an empty search gives a false flag and no list of allowed
        // elements.
        row.allowed[0] = !destinations.empty();
        json::Array elements;
        for (std::uint16_t id : destinations) {
            json::Object element;
            // The client sends this URI back to name the destination of a START, and
            // copybackDestination takes it apart again, so the two forms must stay in step.
            element[JsonConstants::ELEMENT][JsonConstants::URI] =
                json::String(driveUri(drive, std::to_string(id)));
            element[JsonConstants::ELEMENT][JsonConstants::TYPE] =
                json::String(JsonConstants::TYPE_PHYSICALDEVICE);
            // Set on each destination because the copy overwrites the drive it lands on.
            element[JsonConstants::IS_DESTRUCTIVE] = json::Boolean(true);
            elements.Insert(element);
        }
        if (!destinations.empty()) {
            value[JsonConstants::PARAMETERS][JsonConstants::ALLOWED_ELEMENT] = elements;
        }
    }
    // 7.
    return answerRunDescriptor(reply, response, value, properties, row, drive.fullAccess, progress);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskCopyBackOperation(const RequestTarget& params,
                                                                                const json::Object& request,
                                                                                json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskCopyBackOperation",
                                   &copybackDescriptor);
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskCopyBackOperation(const RequestTarget& params,
                                                                                const json::Object& request,
                                                                                json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskCopyBackOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 1-3. The opening, the repository before the template values; 4. the source.
        DriveRequest drive;
        Bytes pd;
        // Reads the source drive's record once for all actions. A START sends it beside the
        // destination's record, the other actions send it through sendDriveCommand.
        if (!openDriveRecord(host(), *getHTTPCommand(), params, Opening::PostRepositoryFirst, reply, drive,
                             pd)) {
            return reply.status();
        }
        // 5. The action.
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        const std::string action = actionOf(request);
        // START is kept apart from the commands below because startCopyback takes two drives, each
        // as an id and a record, while the others act on the source alone.
        if (action == JsonConstants::ACTION_START) {
            // 6. The destination, only in the form the descriptor offers: a
            // missing one, or one of another kind, names no destination.
            const std::string uri = support::textAt(request, JsonConstants::PARAMETERS,
                                                    JsonConstants::ELEMENT, JsonConstants::URI);
            std::uint16_t destination = 0;
            // The check comes before the destination is read, so the table is not asked about a
            // drive that the URI places under another server or controller.
            if (!copybackDestination(uri, utils::Preferences::get_instance()->get_uri_prefix(),
                                     drive.serverId, drive.controllerId, destination)) {
                return reply.operationNotAllowed();
            }
            Bytes target;
            // The request names the destination by its URI only, but startCopyback also needs its
            // record, so it is read here. If that fails, nothing is started.
            if (!readDriveById(drive, destination, reply, target)) {
                return reply.status();
            }
            // 8.
            return answerResult(drive, reply,
                                drive.table->startCopyback(drive.controllerId, drive.deviceId, pd.data(),
                                                           destination, target.data(), drive.serverId.c_str(),
                                                           drive.session.c_str()));
        }
        // 7.
        const DriveCommand command =
            commandOf(action, {{JsonConstants::ACTION_STOP, drive.table->stopCopyback},
                               {JsonConstants::ACTION_PAUSE, drive.table->pauseCopyback},
                               {JsonConstants::ACTION_RESUME, drive.table->resumeCopyback}});
        // START does not get this far, since its branch returns on every path. Null therefore
        // means an action other than the four.
        if (command == nullptr) {
            // 9.
            return reply.operationNotAllowed();
        }
        // 8.
        return sendDriveCommand(drive, reply, pd, command);
    });
}

} // namespace plugins
