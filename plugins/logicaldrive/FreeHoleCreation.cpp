// Creating virtual drives in a free hole of a drive group:
// POST /controller/{controller_id}/virtualdrives. The request names the free
// space by its URI; the new logical drives go to the controller with the
// drive group's own array records in one addConfigurationData.
#include "plugins/logicaldrive/LogicalDrivesPlugin.h"

#include "plugins/model/ControllerReads.h"
#include "plugins/model/DriveGroupCreationRequest.h"
#include "plugins/model/FreeHoleRecords.h"
#include "plugins/model/FreeHoleTarget.h"
#include "plugins/model/FreeSpaceReference.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/VirtualDriveLayout.h"
#include "plugins/support/ControllerConfigLock.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

namespace {

const char* const NAME_TOO_LONG = "Character length exceeds allowed limit of 15";

// Step 5 with the free space parsed, never run as given: the drive-group
// number behind it; false when the free space is not one of this controller's.
bool driveGroupNumberOf(const std::string& session, const support::RecommendedOperations& operations,
                        const std::string& freeSpaceUri, ids::Controller controllerId,
                        ids::DriveGroup& number)
{
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    model::FreeSpaceReference space;
    return model::parseFreeSpaceUri(freeSpaceUri, prefix, space) && space.controllerId == controllerId &&
           model::driveGroupDisplayId(model::localServerId(), controllerId, session, operations, space,
                                      number);
}

} // namespace

LogicalDrivesPlugin::Status LogicalDrivesPlugin::createLogicalDrive(const RequestTarget& params,
                                                                    const json::Object& request,
                                                                    json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target = model::start(*getHTTPCommand());
    // 2-5. "parameters" missing or of another kind is refused with the
    // status object, not left to the document model's exception.
    if (!support::strictArray(support::memberOf(request, "parameters")).valid()) {
        return reply.invalidInput();
    }
    const json::UnknownElement* element = model::firstElementNaming(request, "freeSpace");
    if (element == nullptr) {
        return reply.invalidInput();
    }
    if (!model::namedOnce(request, "freeSpace", reply)) {
        return reply.status();
    }
    // The free space must be one of the controller's: a controller id that
    // is not a decimal controller index has none.
    const std::uint32_t controllerId = params.controller().value();
    ids::DriveGroup driveGroupNumber;
    if (!params.controller().inRange() ||
        !driveGroupNumberOf(target.session, *m_builders.recommendedOperations(*this),
                            support::textAt(*element, "freeSpace"), ids::Controller(controllerId),
                            driveGroupNumber)) {
        return reply.invalidInput();
    }
    // 6-7. A new drive's member of another kind or out of range refuses the
    // element before anything is read from the controller.
    if (!model::holeDrivesKeepTheirKinds(*element)) {
        utils::formatted_log_t(utils::WARNING,
                               "Error. A member of a new virtual drive is of another kind or out of range");
        return reply.invalidInput();
    }
    // A name the vocabulary does not hold is answered as this resource has
    // always answered it: as the server's failure.
    const std::optional<std::vector<model::VirtualDriveSpec>> read = model::readHoleDrives(*element);
    if (!read) {
        utils::formatted_log_t(utils::WARNING, "Error. A cluster access the vocabulary does not hold");
        return reply.internalFailure();
    }
    const std::vector<model::VirtualDriveSpec>& drives = *read;
    target.serverId = model::localServerId();
    target.table = model::commandTable(reply);
    if (target.table == nullptr) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *target.table;
    const auto controller = static_cast<std::uint16_t>(controllerId);
    const model::ControllerReads reads(table, ids::Controller(controller), target.serverId, target.session);

    // From the configuration read to the answer of the add, one request per controller.
    support::ControllerConfigLock lock(target.serverId, controllerId);
    // 8.
    std::vector<std::uint8_t> ctrlInfo;
    if (reads.controllerInfo(ctrlInfo) != 0) {
        utils::formatted_log_t(utils::WARNING, "Error. Fetching Controller Details");
        return reply.controllerDetailsUnreadable();
    }
    // 9.
    support::RepositoryBlock present(table.freeConfigurationData);
    int status = table.getConfigurationData(controller, present.out(), target.serverId.c_str(),
                                            target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::WARNING, "Error. Getting Configuration Data from Repository");
        return model::commandFailure(reply, target, status);
    }
    const support::ConfigDataView config = present.configuration();
    // 10.
    const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    if (config.logicalDriveCount() + drives.size() > info.get(drovex::ctrlinfo::kMaxLds)) {
        utils::formatted_log_t(utils::WARNING, "Error. Maximum LD's Present");
        return reply.maximumLogicalDrivesPresent();
    }
    // 11-14. The group's own array records in the configuration's form, then the new drives.
    model::ScannedDriveGroup group;
    if (!model::scannedDriveGroup(target.serverId, params.controller().text(), target.session,
                                  driveGroupNumber, group, reply)) {
        return reply.status();
    }
    if (group.arrays.empty()) {
        return reply.invalidInput();
    }
    model::FreeHoleRules rules;
    rules.levelFromScanText = true;
    rules.formula = model::BlockFormula::FreeHole;
    rules.policies.emptyDiskCacheIsUnchanged = true;
    rules.policies.defaultStripeWithoutUnit = false;
    model::FreeHoleRecords records = model::buildFreeHoleRecords(reads, config, group, drives, rules);
    switch (records.outcome) {
    case model::FreeHoleOutcome::Built:
        break;
    case model::FreeHoleOutcome::Refused:
        if (records.refusal == NAME_TOO_LONG) {
            return reply.nameTooLong();
        }
        utils::formatted_log_t(utils::WARNING, "%1%") % records.refusal;
        return reply.invalidInput();
    case model::FreeHoleOutcome::NoVirtualDrive:
    case model::FreeHoleOutcome::NoArray:
        return reply.invalidInput();
    case model::FreeHoleOutcome::NoHole:
        return reply.noRoomForLogicalDrives();
    case model::FreeHoleOutcome::TooLarge:
        return reply.noRoomForLogicalDrives(records.refusal);
    case model::FreeHoleOutcome::UnknownName:
        utils::formatted_log_t(utils::WARNING, "Error. A policy name the vocabulary does not hold");
        return reply.internalFailure();
    }
    std::vector<std::uint8_t>& buffer = records.buffer;
    status = table.addConfigurationData(controller, buffer.data(), target.serverId.c_str(),
                                        target.session.c_str());
    utils::formatted_log_t(utils::DEBUG, " T1 AddConfig returned %1%") % status;
    // 15.
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    return reply.success();
}

} // namespace plugins
