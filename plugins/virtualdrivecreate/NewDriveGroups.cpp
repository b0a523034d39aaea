// New drive groups of an advanced virtual-drive creation request, checked
// element by element (N1 to N8) and added in one configuration.
#include "plugins/virtualdrivecreate/NewDriveGroups.h"

#include "plugins/model/ControllerReads.h"
#include "plugins/model/CreationElementKinds.h"
#include "plugins/model/CreationFailures.h"
#include "plugins/model/DriveGroupCreationRequest.h"
#include "plugins/model/NewConfiguration.h"
#include "plugins/model/NewDriveGroupFit.h"
#include "plugins/model/NewDriveGroupSteps.h"
#include "plugins/model/VirtualDriveLayout.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ControllerConfigLock.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/virtualdrivecreate/CreationRequestChecks.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plugins {
namespace virtualdrivecreate {

namespace {

using Status = http::HTTPCommand::HTTPStatus_;

const char* const BK_FAMILY = "BK";

// A refusal answered 408 with code 1 and what to do about it; false for the
// caller to return.
bool refuse(support::Reply& reply, const model::CreationRefusal& refusal)
{
    model::refuseCreation(reply, 1, refusal);
    return false;
}

// A request the creation cannot read, answered 408 without a body; false
// for the caller to return.
bool unreadable(support::Reply& reply, const std::string& why)
{
    model::creationUnreadable(reply, why);
    return false;
}

// The fewest drives a span of `level` needs for the size arithmetic.
std::uint16_t fewestDrivesPerSpan(std::uint8_t level)
{
    switch (level) {
    case 6:
    case 60:
        return 3;
    case 1:
    case 5:
    case 10:
    case 50:
        return 2;
    default:
        return 1;
    }
}

// Device id -> the arrays it is a dedicated spare of.
using SpareArrays = std::map<std::uint16_t, std::vector<std::uint16_t>>;

// What the groups of one request share: the controller's information and
// family, its defaults, the free array references and target ids that the
// groups take in request order, and the spares of every group.
struct Groups {
    explicit Groups(const model::ControllerReads& controller) : reads(controller) {}

    const model::ControllerReads& reads;
    bool several = false;
    std::vector<std::uint8_t> ctrlInfo; // read at the first group
    bool named = false;                 // the family name was read
    std::string family;
    std::vector<std::uint16_t> freeRefs;
    model::TargetIdTable targetIds{};
    std::vector<std::uint8_t> usedIds;
    model::PolicyRules policies;
    SpareArrays spareArrays;
    std::set<std::uint16_t> members; // the member drives of the groups so far

    bool bk() const { return named && family == BK_FAMILY; }
};

bool anyFree(const model::TargetIdTable& ids)
{
    return std::find(ids.begin(), ids.end(), true) != ids.end();
}

// A refusal answered 400 {2, "Invalid Input"}; false for the caller to return.
bool invalidInput(support::Reply& reply, const std::string& why)
{
    utils::formatted_log_t(utils::ERROR, "%1%") % why;
    reply.invalidInput();
    return false;
}

// No free target id left for a virtual drive (N2): the creation's refusal
// for one element, Invalid Input for several.
bool noTargetIdLeft(const Groups& groups, support::Reply& reply)
{
    if (groups.several) {
        return invalidInput(reply, model::NO_FREE_TARGET_ID);
    }
    utils::formatted_log_t(utils::ERROR, model::NO_FREE_TARGET_ID);
    return refuse(reply, model::NO_TARGET_ID_LEFT);
}

// The virtual drives' cluster access, from each entry's "clusterAccess"
// (a BK controller only; no text leaves it shared); false for a name the
// vocabulary does not hold.
bool readClusterAccess(const json::UnknownElement& element, std::vector<model::VirtualDriveSpec>& drives)
{
    const model::VirtualDrivePropertyMapper mapper(BK_FAMILY);
    const json::Array entries = support::arrayAt(element, "virtualDrives");
    for (std::size_t i = 0; i < drives.size() && i < entries.Size(); ++i) {
        const std::string access = support::textAt(entries[i], "clusterAccess");
        const std::optional<std::uint8_t> code =
            access.empty() ? std::optional<std::uint8_t>(0) : mapper.findClusterAccessCode(access);
        if (!code) {
            return false;
        }
        drives[i].exclusive = (*code & 1) != 0;
    }
    return true;
}

// The protection information type of the group's drives: 8 for "TYPE2"
// when "protection" is there, else 0.
std::uint8_t protectionType(const json::UnknownElement& element)
{
    if (json::find<json::UnknownElement>(element, "driveGroup", "protection") == nullptr) {
        return 0;
    }
    const std::string protection = support::textAt(element, "driveGroup", "protection");
    utils::formatted_log_t(utils::DEBUG, "strProtection:%1%") % protection;
    return protection == "TYPE2" ? 8 : 0;
}

// The spares of one group: one record per entry serving the group's arrays
// (one element), or the group's arrays put in front of what the map holds
// for the drive (several elements); false when the refusal was answered
// through `reply`.
bool addGroupSpares(const model::DriveGroupCreationRequest& creation, const std::vector<std::uint16_t>& refs,
                    Groups& groups, model::NewConfiguration& config, support::Reply& reply)
{
    if (!groups.several) {
        if (model::addRequestSpares(creation, refs, groups.reads, config) != 0) {
            return refuse(reply, model::SPARE_DRIVE_UNREADABLE);
        }
        return true;
    }
    for (std::uint16_t deviceId : creation.spareIds) {
        std::vector<std::uint16_t>& arrays = groups.spareArrays[deviceId];
        arrays.insert(arrays.begin(), refs.begin(), refs.end());
    }
    return true;
}

// N1 to N8 for one element; false when the refusal was answered through
// `reply`.
bool addGroup(const json::UnknownElement& element, Groups& groups, model::NewConfiguration& config,
              const model::HandlerTarget& target, support::Reply& reply)
{
    // N1. A member of another kind or out of range never reads as a default.
    if (!model::creationElementKinds(element, creationKeys(), true)) {
        return invalidInput(reply, "Error. A member of the drive group is of another kind or out of range");
    }
    if (support::arrayAt(element, "driveGroup", "spanDrives").Empty() ||
        support::arrayAt(element, "driveGroup", "physicalDevices").Empty()) {
        return invalidInput(reply, "Error. No drives or no spans given");
    }
    const std::string shape = checkNewDriveGroupElement(element);
    if (!shape.empty()) {
        return invalidInput(reply, shape);
    }
    model::DriveGroupCreationRequest creation;
    if (!model::readCreationElement(element, creation, creationKeys())) {
        return unreadable(reply, "a drive URI that is no text");
    }
    if (!model::readCreationDrives(creation, target.serverId, groups.reads.controllerId())) {
        return invalidInput(reply, "Error. A drive that is none of this controller's");
    }
    // Each drive once: in this group, and in no other group of the request.
    const std::string twice = model::driveNamedTwice(creation, creationKeys());
    if (!twice.empty()) {
        reply.refusedBecause(&support::Reply::invalidInput, twice);
        return false;
    }
    for (std::size_t i = 0; i < creation.driveIds.size(); ++i) {
        const std::uint16_t id = creation.driveIds[i];
        if (!groups.members.insert(id).second || groups.spareArrays.count(id) != 0) {
            reply.refusedBecause(&support::Reply::invalidInput,
                                 "\"driveGroup.physicalDevices[" + std::to_string(i) +
                                     "]\" takes a drive of no other new group; given drive " +
                                     std::to_string(id) + ", named by an earlier one");
            return false;
        }
    }
    for (std::size_t i = 0; i < creation.spareIds.size(); ++i) {
        const std::uint16_t id = creation.spareIds[i];
        if (groups.members.count(id) != 0) {
            reply.refusedBecause(
                &support::Reply::invalidInput,
                "\"spares[" + std::to_string(i) +
                    "].physicalDevice\" takes a drive that is no member of a new group; given drive " +
                    std::to_string(id));
            return false;
        }
    }

    // N2.
    if (!anyFree(groups.targetIds)) {
        return noTargetIdLeft(groups, reply);
    }
    // N3.
    if (groups.ctrlInfo.empty()) {
        const int status = groups.reads.controllerInfo(groups.ctrlInfo);
        if (status != 0) {
            groups.ctrlInfo.clear();
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            model::commandFailure(reply, target, status);
            return false;
        }
    }
    // N4, then the drives each span needs whether the family is known or not.
    if (groups.named &&
        !model::isDriveCountAllowed(creation.raidLevel, groups.ctrlInfo,
                                    static_cast<std::uint16_t>(creation.driveCount), groups.family)) {
        model::refuseTooFewDrives(reply, "Error. Insufficient drives for the Raid Level");
        return false;
    }
    if (creation.drivesPerSpan < fewestDrivesPerSpan(creation.raidLevel)) {
        model::refuseTooFewDrives(reply, "Error. Insufficient drives for the array");
        return false;
    }
    // N5.
    if (groups.freeRefs.empty() || groups.freeRefs.size() < creation.spanCount) {
        return refuse(reply, model::NO_ROOM_FOR_ARRAYS);
    }
    // N6.
    model::NewArrays arrays;
    if (model::addDriveGroupArrays(creation, groups.reads, groups.freeRefs, config, arrays) != 0) {
        return refuse(reply, model::MEMBER_DRIVE_UNREADABLE);
    }
    const std::vector<std::uint16_t>& refs = arrays.refs;

    // The virtual drives, checked before any of their records is written.
    model::LayoutParameters layout;
    layout.raidLevel = creation.raidLevel;
    layout.drivesPerSpan = creation.drivesPerSpan;
    layout.arrayRefs = refs;
    layout.blockSize = arrays.blockSize;
    layout.generation = groups.family;
    layout.formula = model::BlockFormula::NewDriveGroup;
    layout.policies = groups.policies;
    layout.stripeInBlocksOfSize = true;
    layout.lastDriveTakesRemainders = true;
    layout.piType = protectionType(element);
    const std::string drivesRefused =
        model::checkNewGroupVirtualDrives(creation.virtualDrives, layout, groups.targetIds, groups.usedIds);
    if (drivesRefused == model::NO_FREE_TARGET_ID) {
        // More virtual drives than free target ids: refused as N2 refuses none.
        return noTargetIdLeft(groups, reply);
    }
    if (!drivesRefused.empty()) {
        return invalidInput(reply, drivesRefused);
    }

    // N7 (a BK controller only).
    if (groups.bk()) {
        if (!addGroupSpares(creation, refs, groups, config, reply)) {
            return false;
        }
        layout.encryptionType = support::textAt(element, "driveGroup", "encryption") == "FDE" ? 1 : 0;
        if (!readClusterAccess(element, creation.virtualDrives)) {
            return unreadable(reply, "a cluster access the vocabulary does not hold");
        }
    }
    // N8.
    const std::optional<std::vector<model::LogicalDriveLayout>> drives =
        model::layoutVirtualDrives(creation.virtualDrives, layout, groups.targetIds, groups.usedIds);
    if (!drives) {
        return unreadable(reply, "a policy name the vocabulary does not hold");
    }
    for (const model::LogicalDriveLayout& drive : *drives) {
        config.addLogicalDrive(drive);
    }
    // The fit: a size the group's drives cannot hold is refused here, as on
    // a free hole, and never left to the controller.
    const std::string tooLarge =
        model::newDriveGroupFitRefusal(creation.virtualDrives, layout, arrays.blocks);
    if (!tooLarge.empty()) {
        utils::formatted_log_t(utils::ERROR, "%1%") % tooLarge;
        reply.volumeLargerThanHole();
        return false;
    }
    return true;
}

// After the last element of several: one spare record per drive named, in
// ascending device id, serving every array that named it.
bool addMappedSpares(const Groups& groups, model::NewConfiguration& config, support::Reply& reply)
{
    for (const auto& spare : groups.spareArrays) {
        if (spare.second.size() > model::NewConfiguration::kMaxSpareArrays) {
            return invalidInput(reply, "Error. A spare serves at most 16 arrays");
        }
    }
    for (const auto& spare : groups.spareArrays) {
        std::vector<std::uint8_t> record;
        if (groups.reads.physicalDrive(ids::Device(spare.first), record) != 0) {
            utils::formatted_log_t(utils::DEBUG, "error in getting pd info for : %1%") % spare.first;
            return refuse(reply, model::SPARE_DRIVE_UNREADABLE);
        }
        const drovex::ConstRecord info(record.data(), record.size());
        model::DriveReference drive;
        drive.deviceId = spare.first;
        drive.seqNum = static_cast<std::uint16_t>(info.get(drovex::pdinfo::kSequence));
        config.addSpare(drive, spare.second);
    }
    return true;
}

// Slot 153 with the new configuration: 201, or the command failure.
Status addConfiguration(const model::HandlerTarget& target, std::uint16_t controllerId,
                        const model::NewConfiguration& config, support::Reply& reply)
{
    std::vector<std::uint8_t> buffer = config.build();
    const int status = target.table->addConfigurationData(controllerId, buffer.data(),
                                                          target.serverId.c_str(), target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    return reply.created();
}

} // namespace

Status createNewDriveGroups(const model::HandlerTarget& target, std::uint16_t controllerId,
                            const json::Object& request, support::Reply& reply, bool severalEntries)
{
    const _COMMAND_HELPER_INFO& table = *target.table;
    const model::ControllerReads reads(table, ids::Controller(controllerId), target.serverId, target.session);

    // From the configuration read to the answer of the add, one request per controller.
    support::ControllerConfigLock lock(target.serverId, controllerId);
    support::RepositoryBlock present(table.freeConfigurationData);
    const int status = table.getConfigurationData(controllerId, present.out(), target.serverId.c_str(),
                                                  target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    const support::ConfigDataView existing = present.configuration();

    Groups groups(reads);
    groups.several = severalEntries;
    groups.freeRefs = model::getFreeArrayRefs(existing);
    groups.targetIds = model::markFreeTargetIds(existing);
    model::readUsedTargetIds(table, ids::Controller(controllerId), target.serverId, target.session,
                             groups.usedIds);
    groups.named =
        support::readGenerationName(table, controllerId, target.serverId, target.session, groups.family) == 0;
    groups.policies = model::manufacturingRules(reads);
    if (groups.named && groups.family != BK_FAMILY) {
        groups.policies.defaultStripeCode = 7; // 64 KB
    }

    model::NewConfiguration config(existing.extended());
    for (const json::UnknownElement& element : support::arrayAt(request, "parameters")) {
        if (!severalEntries && !namesNewDriveGroup(element)) {
            continue;
        }
        if (!addGroup(element, groups, config, target, reply)) {
            return reply.status();
        }
        if (!severalEntries) {
            break;
        }
    }
    if (!addMappedSpares(groups, config, reply)) {
        return reply.status();
    }
    return addConfiguration(target, controllerId, config, reply);
}

} // namespace virtualdrivecreate
} // namespace plugins
