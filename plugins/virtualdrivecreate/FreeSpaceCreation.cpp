/*
 * Creates virtual drives in the free space of an existing drive group. createOnFreeSpace first
 * settles what the request alone can tell, then takes the controller's configuration lock,
 * resolves the free space to a drive group, and reads the controller's limits and present
 * configuration. From these the records for the new drives are built and sent in a single add. A
 * step that fails answers through `reply` and returns at once, so the add is reached only when all
 * the checks before it have passed.
 */
#include "plugins/virtualdrivecreate/FreeSpaceCreation.h"

#include "plugins/model/ArrayExtents.h"
#include "plugins/model/ControllerReads.h"
#include "plugins/model/CreationFailures.h"
#include "plugins/model/FreeHoleRecords.h"
#include "plugins/model/FreeHoleTarget.h"
#include "plugins/model/FreeSpaceReference.h"
#include "plugins/model/VirtualDriveLayout.h"
#include "plugins/physicaldisk/RecommendedGroupOperationsBuilder.h"
#include "plugins/support/ControllerConfigLock.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"

#include <optional>
#include <string>
#include <vector>

namespace plugins {
namespace virtualdrivecreate {

namespace {

using HTTP = http::HTTPCommand;
using model::VirtualDriveSpec;

const char* const NOT_FOUND_ELEMENT = "Logical Drive";

// The text is taken by value, so the caller's string keeps its case.
std::string lowered(std::string text)
{
    utils::StringHelper::to_lower(text);
    return text;
}

// The free space named, parsed: false unless it is a free space of the
// request's own server and controller.
bool parseOwnFreeSpace(const std::string& uri, const model::HandlerTarget& target, std::uint16_t controllerId,
                       model::FreeSpaceReference& space)
{
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    // The parse has to succeed before the fields of `space` mean anything, hence its place first.
    // Only the target's server id is lowered here; the parsed one is compared as it stands.
    return model::parseFreeSpaceUri(uri, prefix, space) && space.serverId == lowered(target.serverId) &&
           space.controllerId == ids::Controller(controllerId);
}

// The policy rules of the new drives: no defaults but the forced write
// back of the manufacturing defaults; std::nullopt when they cannot be read.
std::optional<model::PolicyRules> policyRules(const model::ControllerReads& reads)
{
    std::vector<std::uint8_t> record;
    const int status = reads.manufacturingDefaults(record);
    if (status != 0) {
        // The table may lack the description function, and the function may return no text; both
        // end as an empty string, since a null pointer must not reach the formatter.
        const char* text = reads.table().getErrorDesc == nullptr
                               ? nullptr
                               : reads.table().getErrorDesc(static_cast<std::uint32_t>(status));
        utils::formatted_log_t(utils::ERROR, "%1%") % (text != nullptr ? text : "");
        return std::nullopt;
    }
    const drovex::ConstRecord defaults(record.data(), record.size());
    model::PolicyRules rules;
    // Only the value 1 forces write back; any other leaves it off.
    rules.forceWriteBack = defaults.get(drovex::mfcdefaults::kForcedWriteBack) == 1;
    rules.emptyDiskCacheIsUnchanged = true;
    rules.defaultStripeWithoutUnit = false;
    return rules;
}

} // namespace

http::HTTPCommand::HTTPStatus_ createOnFreeSpace(const BasePlugin& plugin, const model::HandlerTarget& target,
                                                 std::uint16_t controllerId, const json::Object& request,
                                                 support::Reply& reply)
{
    const json::UnknownElement* element = model::firstElementNaming(request, "uponFreeSpace");
    model::FreeSpaceReference space;
    // The null test comes first because the next condition dereferences the element. A request
    // naming no free space and one naming another controller's get the same answer.
    if (element == nullptr ||
        !parseOwnFreeSpace(support::textAt(*element, "uponFreeSpace"), target, controllerId, space)) {
        utils::formatted_log_t(utils::ERROR, "Error. The free space is none of this controller's");
        return reply.invalidInput();
    }
    // namedOnce has already filled the reply when it fails, so only its status is passed on.
    if (!model::namedOnce(request, "uponFreeSpace", reply)) {
        return reply.status();
    }
    // The kinds are checked before readHoleDrives takes the values, so a member of the wrong kind
    // is refused rather than read as something else.
    if (!model::holeDrivesKeepTheirKinds(*element)) {
        utils::formatted_log_t(utils::ERROR,
                               "Error. A member of a new virtual drive is of another kind or out of range");
        return reply.invalidInput();
    }
    // No value means a drive that cannot be read, while an empty list means that no drive was
    // asked for; the two are answered differently below.
    const std::optional<std::vector<VirtualDriveSpec>> read = model::readHoleDrives(*element);
    if (!read) {
        return model::creationUnreadable(reply, "a cluster access the vocabulary does not hold");
    }
    const std::vector<VirtualDriveSpec>& drives = *read;
    if (drives.empty()) {
        return reply.invalidInput();
    }
    // From the first read of the free space to the answer of the add, one
    // request per controller: a creation running beside this one cannot
    // change the drive groups between the reads.
    support::ControllerConfigLock lock(target.serverId, controllerId);
    // F1-F3.
    ids::DriveGroup displayId;
    // The display id found here is the link between the named free space and the controller's own
    // data: findScannedDriveGroup later looks the group up by it.
    if (!model::driveGroupDisplayId(target.serverId, ids::Controller(controllerId), target.session,
                                    *physicaldisk::recommendedGroupOperations(plugin), space, displayId)) {
        return reply.elementNotFoundBadRequest(NOT_FOUND_ELEMENT);
    }
    const _COMMAND_HELPER_INFO& table = *target.table;
    const model::ControllerReads reads(table, ids::Controller(controllerId), target.serverId, target.session);

    // F5.
    std::vector<std::uint8_t> ctrlInfo;
    int status = reads.controllerInfo(ctrlInfo);
    if (status != 0) {
        utils::formatted_log_t(utils::WARNING, "Error. Fetching Controller Details");
        return model::commandFailure(reply, target, status);
    }
    // F6.
    support::RepositoryBlock present(table.freeConfigurationData);
    // The block gets the table's own free function because the table's call fills it. It stays in
    // scope to the end, as `config` is taken from it and used until the records are built.
    status = table.getConfigurationData(controllerId, present.out(), target.serverId.c_str(),
                                        target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::WARNING, "Error. Getting Configuration Data from Repository");
        return model::commandFailure(reply, target, status);
    }
    const support::ConfigDataView config = present.configuration();
    // F7.
    const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    // The new drives are counted on top of the present ones: with a limit of 64 and 62 present,
    // two more pass and a third is refused. The count is current because the lock is held since
    // before the configuration was read.
    if (config.logicalDriveCount() + drives.size() > info.get(drovex::ctrlinfo::kMaxLds)) {
        utils::formatted_log_t(utils::WARNING, "Error. Maximum LD's Present");
        return reply.maximumLogicalDrivesPresent();
    }
    // F8.
    model::ScannedDriveGroup group;
    if (!model::findScannedDriveGroup(target.serverId, std::to_string(controllerId), target.session,
                                      displayId, group)) {
        return reply.invalidArrayId();
    }
    // A group that was found but has no arrays offers no place for a hole, so it is answered as
    // having no room.
    if (group.arrays.empty()) {
        utils::formatted_log_t(utils::WARNING, "Error. Maximum number array is already configured");
        return reply.noRoomForLogicalDrives();
    }
    // F9: the records on the group's hole.
    model::FreeHoleRules rules;
    rules.repeatAllArrays = true;
    rules.blockSizeOfFirstDrive = true;
    rules.formula = model::BlockFormula::ExistingDriveGroup;
    // The policy rules come from another controller read, which can fail on its own; the creation
    // is then refused rather than continued with assumed policies.
    const std::optional<model::PolicyRules> policies = policyRules(reads);
    if (!policies) {
        return model::refuseCreation(reply, 1, model::DEFAULTS_UNREADABLE);
    }
    rules.policies = *policies;
    // Every logical drive of the array counts and none limits the holes to 32.
    rules.holes.spanLimit = false;
    // With the span limit off, the room for extents in ArrayExtents is the bound set here.
    rules.holes.maxExtents = model::ArrayExtents::EXTENT_ROOM;
    const model::FreeHoleRecords records = model::buildFreeHoleRecords(reads, config, group, drives, rules);
    // There is no default case: an outcome added to the enum without a case of its own would run
    // on to the add below with whatever buffer it carries.
    switch (records.outcome) {
    case model::FreeHoleOutcome::Built:
        break;
    case model::FreeHoleOutcome::Refused:
        utils::formatted_log_t(utils::ERROR, "%1%") % records.refusal;
        return reply.invalidInput();
    // Both outcomes mean that nothing could be placed, and they share the answer given above for a
    // group without arrays.
    case model::FreeHoleOutcome::NoVirtualDrive:
    case model::FreeHoleOutcome::NoArray:
        utils::formatted_log_t(utils::WARNING, "Error. Maximum number array is already configured");
        return reply.noRoomForLogicalDrives();
    // No hole at all and a hole too small for the request look the same to the client.
    case model::FreeHoleOutcome::NoHole:
    case model::FreeHoleOutcome::TooLarge:
        return reply.volumeLargerThanHole();
    case model::FreeHoleOutcome::UnknownName:
        return model::creationUnreadable(reply, "a policy name the vocabulary does not hold");
    }
    // `records` is const while the call is handed a writable pointer, so the bytes are copied
    // first.
    std::vector<std::uint8_t> buffer = records.buffer;
    status = table.addConfigurationData(controllerId, buffer.data(), target.serverId.c_str(),
                                        target.session.c_str());
    // The controller has the last word: the request is answered as created only after the add
    // returned zero, and the lock is still held at that point.
    if (status != 0) {
        return model::commandFailure(reply, target, status);
    }
    return reply.created();
}

} // namespace virtualdrivecreate
} // namespace plugins
