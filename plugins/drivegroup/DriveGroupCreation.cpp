// Creating a drive group with its virtual drives and dedicated spares:
// POST /servers/{server_id}/controllers/{controller_id}/drivegroups. The
// new configuration holds only the new arrays, logical drives and spares
// and goes to the controller with one addConfigurationData.
#include "plugins/drivegroup/DriveGroupsPlugin.h"

#include "plugins/drivegroup/DriveGroupCreationSteps.h"
#include "plugins/model/ControllerReads.h"
#include "plugins/model/CreationElementKinds.h"
#include "plugins/model/CreationFailures.h"
#include "plugins/model/DriveGroupCreationRequest.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/NewConfiguration.h"
#include "plugins/model/NewDriveGroupFit.h"
#include "plugins/model/NewDriveGroupSteps.h"
#include "plugins/model/VirtualDriveLayout.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ControllerConfigLock.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"

#include <optional>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;
using namespace drivegroup;

const char* const BK_GENERATION = "BK";

// Gives the record refusals in this file the same first number, 1, so that callers name only the
// reason.
HTTP::HTTPStatus_ refuse(support::Reply& reply, const model::CreationRefusal& refusal)
{
    return model::refuseCreation(reply, 1, refusal);
}

// Per virtual drive on a BK controller: shared with the peer when its
// "logicalDriveInfo" entry says so, else exclusive.
void markClusterAccess(const json::Object& element, std::vector<model::VirtualDriveSpec>& drives)
{
    const json::Array infos = support::arrayAt(element, "logicalDriveInfo");
    // Drive i is matched with entry i of the request. With three drives and two entries, the first
    // "supported" true and the second false, `exclusive` becomes false, true, true: a drive
    // without an entry is exclusive.
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const json::UnknownElement* shared =
            i < infos.Size()
                ? json::find<json::UnknownElement>(infos[i], "settings", "enableHAShare", "supported")
                : nullptr;
        // The type is tested before the cast, and only a JSON boolean counts. The text "true"
        // leaves the drive exclusive.
        const bool supported =
            shared != nullptr && shared->Is<json::Boolean>() && shared->CastTo<json::Boolean>().Value();
        utils::formatted_log_t(utils::INFO, "enableTandrilShare  = '%1%'") % supported;
        drives[i].exclusive = !supported;
    }
}

} // namespace

// Checks run from the request alone, to the controller's limits, to the member drives, and only
// then is the configuration built. The single addConfigurationData at the end is what sends it, so
// a return before that point has submitted nothing. Keep new checks above that call.
http::HTTPCommand::HTTPStatus_ drivegroup::addNewDriveGroup(const model::HandlerTarget& target,
                                                            std::uint16_t controllerId,
                                                            const json::Object& request,
                                                            support::Reply& reply)
{
    const _COMMAND_HELPER_INFO& table = *target.table;
    const model::ControllerReads reads(table, ids::Controller(controllerId), target.serverId, target.session);

    // From the configuration read to the answer of the add, one request per controller.
    support::ControllerConfigLock lock(target.serverId, controllerId);

    // 7-8.
    support::RepositoryBlock present(table.freeConfigurationData);
    // Read after the lock is taken, because the free target ids and array references derived from
    // it are valid only while no other creation on this controller gets in between. `present`
    // holds the block, and `existing` is a view of it that is used until the new configuration is
    // started.
    int status = table.getConfigurationData(controllerId, present.out(), target.serverId.c_str(),
                                            target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    const support::ConfigDataView existing = present.configuration();

    // 9-10.
    model::DriveGroupCreationRequest creation;
    const model::CreationRead read = model::readCreationRequest(request, creation);
    // Tested ahead of the other read results because it has its own answer; a missing element
    // falls through to the plain invalid-input answer below.
    if (read == model::CreationRead::Unreadable) {
        return model::creationUnreadable(reply, "\"parameters\" no array, or a drive URI no text");
    }
    // The request builds one drive group: a second would be left unbuilt
    // while the answer told of success.
    const std::size_t groups = model::creationElementCount(request);
    // Two elements are refused with "given 2"; zero passes here and is caught as NoElement in the
    // next test.
    if (groups > 1) {
        return reply.refusedBecause(&support::Reply::invalidInput,
                                    "\"parameters\" takes one new drive group; given " +
                                        std::to_string(groups));
    }
    // The order matters: || stops at the first failure, so readCreationDrives runs only when an
    // element was read, its kinds fit and a count is given. The count test refuses only when both
    // are 0; 0 spans with 4 drives goes on to the later checks.
    if (read == model::CreationRead::NoElement ||
        !model::creationElementKinds(creation.element, model::CreationKeys(), false) ||
        (creation.spanCount == 0 && creation.driveCount == 0) ||
        !model::readCreationDrives(creation, target.serverId, ids::Controller(controllerId))) {
        return reply.invalidInput();
    }
    // This and the checks like it return the reason as text, and an empty string means there is
    // nothing to refuse.
    const std::string twice = model::driveNamedTwice(creation);
    if (!twice.empty()) {
        return reply.refusedBecause(&support::Reply::invalidInput, twice);
    }
    const std::string shape = model::checkDriveGroupShape(creation);
    if (!shape.empty()) {
        return model::refuseCreationRequest(reply, shape);
    }

    // 11.
    if (model::getFreeTargetIds(existing).empty()) {
        utils::formatted_log_t(utils::ERROR, "Error. Maximum volume already configured");
        return refuse(reply, model::NO_TARGET_ID_LEFT);
    }
    // Kept in full for the count check in step 16; the arrays of this group take their references
    // from the front.
    const std::vector<std::uint16_t> freeRefs = model::getFreeArrayRefs(existing);

    // 12.
    std::vector<std::uint8_t> ctrlInfo;
    status = reads.controllerInfo(ctrlInfo);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    // 13-15.
    std::string generation;
    // A generation that cannot be read does not end the creation. It skips the RAID level check
    // and makes `bk` false below, so the spares and the cluster access are passed over as well.
    const bool named =
        support::readGenerationName(table, controllerId, target.serverId, target.session, generation) == 0;
    if (named &&
        !model::validateRaidLevel(creation.raidLevel, ctrlInfo, creation.drivesPerSpan, generation)) {
        return model::refuseTooFewDrives(reply, "Error. Insufficient drives for the Raid Level");
    }
    // 16.
    if (freeRefs.size() < creation.spanCount) {
        // Each span needs an array reference of its own: 2 spans with 1 free reference end here.
        // The test also keeps begin() + spanCount below within the vector.
        return refuse(reply, model::NO_ROOM_FOR_ARRAYS);
    }

    // The virtual drives are checked before any drive is read.
    model::LayoutParameters layout;
    layout.raidLevel = creation.raidLevel;
    layout.drivesPerSpan = creation.drivesPerSpan;
    // Free references 0, 2 and 3 with a span count of 2 give 0 and 2.
    layout.arrayRefs.assign(freeRefs.begin(), freeRefs.begin() + creation.spanCount);
    layout.generation = generation;
    layout.formula = model::BlockFormula::NewDriveGroup;
    layout.policies = model::manufacturingRules(reads);
    std::vector<std::uint8_t> usedIds;
    model::readUsedTargetIds(table, ids::Controller(controllerId), target.serverId, target.session, usedIds);
    model::TargetIdTable targetIds = model::markFreeTargetIds(existing);

    // Every member drive is unconfigured and good: one in use (online, a
    // spare) is refused before the controller is sent a configuration.
    for (std::uint16_t deviceId : creation.driveIds) {
        model::MemberDrive member;
        // A drive that cannot be read is not refused at this point. The loop moves on, and a
        // failure of addDriveGroupArrays then answers with MEMBER_DRIVE_UNREADABLE, which tells an
        // unreadable drive from one in use.
        if (model::readMemberDrive(reads, ids::Device(deviceId), member) == 0 && !member.unconfiguredGood) {
            return reply.refusedBecause(&support::Reply::invalidInput,
                                        "\"physicalDevices\" takes unconfigured good drives; given drive " +
                                            std::to_string(deviceId) + ", which is in use");
        }
    }
    // 17-19.
    model::NewConfiguration config(existing.extended());
    model::NewArrays arrays;
    // A working copy for addDriveGroupArrays, so that freeRefs itself stays as it was read.
    std::vector<std::uint16_t> unusedRefs = freeRefs;
    if (model::addDriveGroupArrays(creation, reads, unusedRefs, config, arrays) != 0) {
        return refuse(reply, model::MEMBER_DRIVE_UNREADABLE);
    }
    const std::vector<std::uint16_t>& refs = arrays.refs;
    // Known only once the arrays have been built from their drives. The virtual drive check and
    // the layout both take `layout`, so this has to come before them.
    layout.blockSize = arrays.blockSize;
    const std::string drivesRefused =
        model::checkNewGroupVirtualDrives(creation.virtualDrives, layout, targetIds, usedIds);
    // NO_FREE_TARGET_ID is itself a non-empty text, so it must be tested before the general case
    // below; otherwise a full controller would be answered as a faulty request.
    if (drivesRefused == model::NO_FREE_TARGET_ID) {
        // More virtual drives than free target ids: the controller's, as
        // step 11 refuses none.
        return refuse(reply, model::NO_TARGET_ID_LEFT);
    }
    if (!drivesRefused.empty()) {
        return model::refuseCreationRequest(reply, drivesRefused);
    }

    // 20.
    const bool bk = named && generation == BK_GENERATION;
    // Spares are added only on a BK controller; for any other generation the && ends the test and
    // the spares of the request are not looked at.
    if (bk && model::addRequestSpares(creation, refs, reads, config) != 0) {
        return refuse(reply, model::SPARE_DRIVE_UNREADABLE);
    }

    // 21.
    utils::formatted_log_t(utils::INFO,
                           "((json::Boolean)jsonRequest[constants::JsonConstants::ENABLE_HA_SHARE]"
                           "[constants::JsonConstants::SUPPORTED])  = '%1%'") %
        (support::textAt(creation.element, "enableHAShare", "supported") == "true");
    if (bk) {
        // Only the exact text "FDE" gives 1; another text gives 0.
        layout.encryptionType =
            support::textAt(creation.element, model::CreationKeys().group, "encryption") == "FDE" ? 1 : 0;
        // Has to run before layoutVirtualDrives, which takes these same drives as its input.
        markClusterAccess(creation.element, creation.virtualDrives);
    }
    const std::optional<std::vector<model::LogicalDriveLayout>> drives =
        model::layoutVirtualDrives(creation.virtualDrives, layout, targetIds, usedIds);
    // An empty optional means no layout was made, so `drives` may be dereferenced only after this
    // test.
    if (!drives) {
        return model::creationUnreadable(reply, "a policy name the vocabulary does not hold");
    }
    for (const model::LogicalDriveLayout& drive : *drives) {
        config.addLogicalDrive(drive);
    }

    // The fit: a size the group's drives cannot hold is refused here, as on
    // a free hole, and never left to the controller.
    const std::string tooLarge =
        model::newDriveGroupFitRefusal(creation.virtualDrives, layout, arrays.blocks);
    // By now the logical drives are already in `config`, but that exists only in memory, so
    // returning here sends nothing to the controller.
    if (!tooLarge.empty()) {
        utils::formatted_log_t(utils::ERROR, "%1%") % tooLarge;
        return reply.volumeLargerThanHole();
    }

    // 22-24.
    std::vector<std::uint8_t> buffer = config.build();
    // The call gets a bare pointer, so `buffer` must live until it returns. The lock is still held
    // here and is released only when the method returns, after the answer has been written.
    status = table.addConfigurationData(controllerId, buffer.data(), target.serverId.c_str(),
                                        target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    return reply.success();
}

// Opens the request and leaves the rest to addNewDriveGroup, which is kept apart so that another
// resource can run the same steps.
DriveGroupsPlugin::Status DriveGroupsPlugin::createDriveGroup(const RequestTarget& params,
                                                              const json::Object& request,
                                                              json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    model::HandlerTarget target;
    // 2. Full access: the row's.
    // 3-6. Decimal digits of a controller index, never cut down to another one.
    static const model::OpeningPolicy policy = [] {
        model::OpeningPolicy opening = model::controllerOpening();
        // Only the answer to a bad controller id differs from the usual opening for a controller.
        opening.badController = &support::Reply::invalidUriParameterNotFound;
        return opening;
    }();
    if (!model::openTarget(*getHTTPCommand(), params, policy, reply, target)) {
        return reply.status();
    }
    // Reached only after openTarget has succeeded, so the controller id has a value.
    return addNewDriveGroup(target, static_cast<std::uint16_t>(target.controllerId.value()), request, reply);
}

} // namespace plugins
