// The REMOVAL operation of a drive: prepare the drive for removal and take
// the preparation back. Only drives in an enclosure of a BK controller are
// offered either action.
#include "plugins/model/ControllerKind.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/BodyContract.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <utility>

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

const char* const BK_GENERATION = "BK";
constexpr std::uint8_t kSpunDown = 1;

// A drive that may be brought online or taken offline, whose rebuild may be
// stopped, that is a removable hot spare or that is unconfigured-bad.
bool isNonRemovableState(const drovex::ConstRecord& pd)
{
    using namespace drovex::pdinfo;
    return pd.flag(kAllowMakeOnline) || pd.flag(kAllowMakeOffline) || pd.flag(kAllowStopRebuild) ||
           pd.flag(kAllowRemoveSpare) || pd.get(kFwState) == drovex::kPdUnconfiguredBad;
}

// [PREPARE, UNDO] for a BK controller.
std::vector<bool> removalAllowed(const drovex::ConstRecord& pd, const drovex::ConstRecord& ctrl,
                                 bool fullAccess)
{
    using namespace drovex::pdinfo;
    const bool prepared = pd.get(kDisabledForRemoval) == 1;
    const bool outsideEnclosure = pd.get(kEnclDeviceId) == drovex::pdlist::kNoEnclosure;
    const bool nonRemovable = isNonRemovableState(pd);
    if (prepared || pd.get(kPowerState) == kSpunDown || pd.get(kFwState) == drovex::kPdSystem) {
        if (!prepared || outsideEnclosure) {
            return {false, false};
        }
        utils::formatted_log_t(utils::DEBUG, "isNonRemovableState in Disable for removal:%1%") % nonRemovable;
        return {false, !nonRemovable && fullAccess};
    }
    if (outsideEnclosure) {
        return {false, false};
    }
    utils::formatted_log_t(utils::DEBUG, "isNonRemovableState:%1%") % nonRemovable;
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.allowedOps.prepareForRemoval:%1%") %
        pd.flag(kAllowPrepareForRemoval);
    if (ctrl.flag(drovex::ctrlinfo::kAdapterOperations3RemovalNeedsPrepareBit) && !nonRemovable) {
        return {pd.flag(kAllowPrepareForRemoval) && fullAccess, false};
    }
    return {!nonRemovable && fullAccess, false};
}

} // namespace

namespace physicaldisk {

support::Reply::Status removalDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                         const json::Object& /*request*/, support::Reply& reply,
                                         json::Object& response)
{
    // 2-7. The controller and the drive records.
    Bytes ctrl;
    Bytes pd;
    if (!readRecords(drive, reply, ctrl, pd)) {
        return reply.status();
    }
    // 8.
    json::Object value = descriptorHead(drive);
    json::Object properties = operationProperties(
        JsonConstants::TYPE_REMOVAL, {JsonConstants::ACTION_PREPARE, JsonConstants::ACTION_UNDO});
    // 9.
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.enclDeviceId:%1%") %
        view(pd).get(drovex::pdinfo::kEnclDeviceId);
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.disabledForRemoval:%1%") %
        view(pd).get(drovex::pdinfo::kDisabledForRemoval);
    // 10. The rule; only a BK controller offers either action.
    std::string generation;
    std::vector<bool> allowed = {false, false};
    if (readGeneration(drive, generation) && generation == BK_GENERATION) {
        allowed = removalAllowed(view(pd), view(ctrl), drive.fullAccess);
    }
    // 11, 12.
    writeNoneState(properties, allowed);
    value[JsonConstants::PROPERTIES] = json::UnknownElement(std::move(properties));
    return answerDescriptor(reply, response, value);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskRemovalOperation(const RequestTarget& params,
                                                                               const json::Object& request,
                                                                               json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskRemovalOperation",
                                   &removalDescriptor);
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskRemovalOperation(const RequestTarget& params,
                                                                               const json::Object& request,
                                                                               json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskRemovalOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 2-6. The opening, the repository before the template values.
        DriveRequest drive;
        Bytes pd;
        if (!openDriveRecord(host(), *getHTTPCommand(), params, Opening::PostRepositoryFirst, reply, drive,
                             pd)) {
            return reply.status();
        }
        // The declared body, once the drive has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 7-9. The controller decides whether the drive may be prepared.
        const DriveCommand command = commandOf(
            actionOf(request), {{JsonConstants::ACTION_PREPARE, drive.table->preparePhysicalDeviceRemoval},
                                {JsonConstants::ACTION_UNDO, drive.table->undoPhysicalDeviceRemoval}});
        if (command == nullptr) {
            // 10.
            return reply.operationNotAllowed();
        }
        // 11.
        return sendDriveCommand(drive, reply, pd, command);
    });
}

} // namespace plugins
