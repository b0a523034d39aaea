// The SSD-cache virtual drive: new arrays, SSD-cache logical drives and
// dedicated spares in one addConfigurationData on a Brimlok controller.
#include "plugins/virtualdrivecreate/SsdCacheCreation.h"

#include "plugins/model/ControllerReads.h"
#include "plugins/model/CreationFailures.h"
#include "plugins/model/NewDriveGroupSteps.h"
#include "plugins/model/VirtualDriveLayout.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/ControllerConfigLock.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/virtualdrivecreate/CreationRequestChecks.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"

#include <cmath>
#include <optional>

namespace plugins {
namespace virtualdrivecreate {

namespace {

using HTTP = http::HTTPCommand;
using Status = http::HTTPCommand::HTTPStatus_;

// Serves twice: createTorvaneVirtualDrive compares the controller's generation with it, and
// fillTorvaneLdConfig looks write policies up in its vocabulary. The two uses have to agree, or
// the codes would come from another generation's table.
const char* const BK_GENERATION = "BK";

constexpr std::uint8_t RAID_1 = 1;
constexpr std::uint8_t RAID_1E = 17;
constexpr std::uint8_t RAID_5 = 5;
constexpr std::uint8_t RAID_5_QUALIFIER = 3;
constexpr std::uint8_t STRIPE_64_KIB = 7;
// Goes together with stripe code 7: 128 blocks of 512 bytes are 64 KiB. Changing one without the
// other would round spans to a size that is no multiple of the stripe.
constexpr std::uint64_t STRIPE_BLOCKS = 128;
// Keeps bits 0, 1 and 4 of a policy code and drops the rest: 0x1F becomes 0x13, 0x0C becomes 0.
constexpr std::uint8_t CACHE_POLICY_MASK = 0x13;
// The ids slot 107 hands out stop below 255; the configuration's go to 255.
constexpr std::uint16_t LISTED_ID_LIMIT = 255;
// Both limits also serve as the end mark: a picked id at or above the limit means no id was left.
// That is why ids travel as 16 bits until they are stored.
constexpr std::uint16_t CONFIGURED_ID_LIMIT = 256;

// A "spanDrives" number as the records take it: 8 bits, truncated toward zero.
std::uint8_t spanDriveCount(const json::Number& span)
{
    const double value = span.Value();
    // Converting NaN, an infinity or a value beyond 32 bits to an integer is undefined in C++, so
    // these become 0 before the cast.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0) {
        return 0;
    }
    // The step through a signed 32-bit value keeps negative input defined: -1 wraps to 255, where
    // a direct cast from double to 8 bits would be undefined.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(value));
}

// Picks an id and takes it out of `targetIds`, so repeated calls on one table yield different ids.
// The flag in `layout` selects the limit and the list of used ids together.
std::uint16_t nextTargetId(model::TargetIdTable& targetIds, const SsdCacheLayout& layout)
{
    // Stands in for the list when the controller's answer failed, so that whatever a failed read
    // left in layout.usedIds is not consulted.
    static const std::vector<std::uint8_t> none;
    return layout.usedIdsRead ? model::pickFreeTargetId(targetIds, LISTED_ID_LIMIT, layout.usedIds)
                              : model::pickFreeTargetId(targetIds, CONFIGURED_ID_LIMIT, none);
}

} // namespace

// The first failing test decides the text returned. createTorvaneVirtualDrive answers
// SPAN_COUNT_UNREADABLE differently from the other reasons, so that text must reach it unchanged.
std::string checkSsdCacheRequest(const model::DriveGroupCreationRequest& request)
{
    const json::Array spans = support::arrayAt(request.element, "driveGroup", "spanDrives");
    if (request.driveCount == 0 || spans.Empty()) {
        return "Error. No drives or no spans given";
    }
    std::string shape = model::checkDriveGroupShape(request);
    if (!shape.empty()) {
        return shape;
    }
    // Every span takes its own count of drives, the records the drives
    // divided by the span count: the two must agree.
    for (const json::UnknownElement& span : spans) {
        const json::Number* count = json::find<json::Number>(span);
        if (count == nullptr) {
            return SPAN_COUNT_UNREADABLE;
        }
        // A fraction of a drive is refused, never cut to the whole drives below it.
        if (std::trunc(count->Value()) != count->Value()) {
            return "Error. A span's drive count is no whole number";
        }
        // With 8 drives over 2 spans drivesPerSpan is 4: counts of 4 and 4 pass, while 6 and 2 are
        // refused at the first span although their sum is right.
        if (spanDriveCount(*count) != request.drivesPerSpan) {
            return "Error. Span drive counts differ from the drives per span";
        }
    }
    for (const model::VirtualDriveSpec& drive : request.virtualDrives) {
        if (drive.name.size() > model::NewConfiguration::kMaxNameLength) {
            return "Character length exceeds allowed limit of 15";
        }
        if (support::holdsLineBreak(drive.name)) {
            return model::INVALID_NAME;
        }
    }
    // Three drives per span are refused here; four pass and are later given level 17 by
    // fillTorvaneLdConfig, and two stay plain RAID 1.
    if (request.raidLevel == RAID_1 && request.drivesPerSpan > 2 && request.drivesPerSpan % 2 != 0) {
        return "Error. RAID 1 over an odd number of drives";
    }
    return std::string();
}

// Counts by using the ids up. The table is taken by value for that reason: the caller's own table
// keeps its free ids for fillTorvaneLdConfig.
std::size_t freeSsdCacheTargetIds(model::TargetIdTable targetIds, const SsdCacheLayout& layout)
{
    std::size_t count = 0;
    // Has to be the limit nextTargetId uses for the same flag, since the loop recognises the end
    // mark by it. With three free ids, three picks are counted and the fourth, at or above the
    // limit, ends the loop.
    const std::uint16_t limit = layout.usedIdsRead ? LISTED_ID_LIMIT : CONFIGURED_ID_LIMIT;
    while (nextTargetId(targetIds, layout) < limit) {
        ++count;
    }
    return count;
}

// Expects a request that passed checkSsdCacheRequest and a table with enough free ids. On
// std::nullopt some ids may already be taken out of `targetIds`, so the table is not fit for
// another attempt.
std::optional<std::vector<model::LogicalDriveLayout>>
fillTorvaneLdConfig(const model::DriveGroupCreationRequest& request, const SsdCacheLayout& layout,
                    model::TargetIdTable& targetIds)
{
    const model::VirtualDrivePropertyMapper mapper(BK_GENERATION);
    std::uint8_t level = request.raidLevel;
    if (level == RAID_1 && request.drivesPerSpan > 2 && request.drivesPerSpan % 2 == 0) {
        level = RAID_1E;
    }
    // Every span of the same size, a whole number of stripes.
    const std::uint64_t spanBlocks = layout.spanBlocks / STRIPE_BLOCKS * STRIPE_BLOCKS;
    std::vector<model::LogicalDriveLayout> drives;
    for (const model::VirtualDriveSpec& spec : request.virtualDrives) {
        model::LogicalDriveLayout drive;
        // The cast to 8 bits would turn the end mark 256 into id 0, so the caller must have
        // compared freeSsdCacheTargetIds with the number of drives first.
        drive.targetId = static_cast<std::uint8_t>(nextTargetId(targetIds, layout));
        drive.name = spec.name;
        const std::optional<std::uint8_t> writePolicy = mapper.findWritePolicyCode(spec.writePolicy);
        // One unknown policy gives up the whole list, so no request is carried out in part.
        if (!writePolicy) {
            return std::nullopt;
        }
        drive.defaultCachePolicy = static_cast<std::uint8_t>(*writePolicy & CACHE_POLICY_MASK);
        drive.primaryRaidLevel = level;
        drive.raidQualifier = level == RAID_5 ? RAID_5_QUALIFIER : 0;
        drive.stripeSizeCode = STRIPE_64_KIB;
        drive.numDrives = static_cast<std::uint8_t>(request.drivesPerSpan);
        drive.sscd = true;
        for (std::uint16_t reference : layout.arrayRefs) {
            // The same rounded size goes to each array: an array of 1000 blocks gives 1000 / 128 =
            // 7 whole stripes, so each span takes 896 blocks.
            drive.spans.push_back(model::NewSpan{0, spanBlocks, reference});
        }
        drives.push_back(drive);
    }
    return drives;
}

// Checks the request and builds the new configuration in memory, then sends it in a single call at
// the end. A return before that call has added nothing to the controller.
Status createTorvaneVirtualDrive(const model::HandlerTarget& target, std::uint16_t controllerId,
                                 const json::Object& request, support::Reply& reply)
{
    LOG_FUNCTION_ENTRY();
    const _COMMAND_HELPER_INFO& table = *target.table;
    const model::ControllerReads reads(table, ids::Controller(controllerId), target.serverId, target.session);

    // From the configuration read to the answer of the add, one request per controller.
    support::ControllerConfigLock lock(target.serverId, controllerId);

    // 3.
    support::RepositoryBlock present(table.freeConfigurationData);
    int status = table.getConfigurationData(controllerId, present.out(), target.serverId.c_str(),
                                            target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    // The view is taken from the block `present` holds, so `present` must stay alive as long as
    // `existing` is used, which is down to the spare and array steps.
    const support::ConfigDataView existing = present.configuration();

    // 4-5, and what the records cannot hold, before anything is built.
    model::DriveGroupCreationRequest creation;
    const model::CreationRead read = model::readCreationRequest(request, creation, creationKeys());
    if (read == model::CreationRead::Unreadable) {
        return model::creationUnreadable(reply, "\"parameters\" no array, or a drive URI no text");
    }
    // The order of the two tests matters: the drives are read only once an element has been found
    // to read them from.
    if (read == model::CreationRead::NoElement ||
        !model::readCreationDrives(creation, target.serverId, ids::Controller(controllerId))) {
        return reply.ssdCacheInvalidInput();
    }
    const std::string twice = model::driveNamedTwice(creation, creationKeys());
    if (!twice.empty()) {
        return reply.refusedBecause(&support::Reply::ssdCacheInvalidInput, twice);
    }
    const std::string refused = checkSsdCacheRequest(creation);
    // Tested ahead of the general refusal below, which would otherwise answer an unreadable count
    // as merely invalid input.
    if (refused == SPAN_COUNT_UNREADABLE) {
        return model::creationUnreadable(reply, refused);
    }
    if (!refused.empty()) {
        utils::formatted_log_t(utils::ERROR, "%1%") % refused;
        return reply.ssdCacheInvalidInput();
    }

    // 6.
    if (model::getFreeTargetIds(existing).empty()) {
        utils::formatted_log_t(utils::ERROR, "Error. Maximum volume already configured");
        return reply.maximumVolumeConfigured();
    }
    // 7. SSD-cache drives are built on Brimlok controllers only.
    std::string generation;
    // A generation that could not be read is refused like a wrong one, because nothing then shows
    // that the controller takes SSD-cache drives.
    if (support::readGenerationName(table, controllerId, target.serverId, target.session, generation) != 0 ||
        generation != BK_GENERATION) {
        utils::formatted_log_t(utils::ERROR, "SSD-cache virtual drive on a controller of type '%1%'") %
            generation;
        return reply.operationNotAllowed();
    }
    // 8.
    std::vector<std::uint16_t> freeRefs = model::getFreeArrayRefs(existing);
    // Each span becomes an array with a reference of its own: two spans need two free references,
    // and one is refused before any array is built.
    if (freeRefs.size() < creation.spanCount) {
        return reply.maximumVolumeConfigured();
    }
    // Every new logical drive needs an id of its own.
    SsdCacheLayout layout;
    // A failed read is no error here. It clears the flag, and the ids then come from the
    // configuration alone, with the limit 256 instead of 255.
    layout.usedIdsRead = model::readUsedTargetIds(table, ids::Controller(controllerId), target.serverId,
                                                  target.session, layout.usedIds) == 0;
    model::TargetIdTable targetIds = model::markFreeTargetIds(existing);
    // Guarantees fillTorvaneLdConfig a real id for each drive: three drives with two ids left are
    // refused here.
    if (freeSsdCacheTargetIds(targetIds, layout) < creation.virtualDrives.size()) {
        utils::formatted_log_t(utils::ERROR, "Error. Maximum volume already configured");
        return reply.maximumVolumeConfigured();
    }

    // 9-11.
    model::NewConfiguration config(existing.extended());
    // Filled by addDriveGroupArrays and needed by both later steps: the spares refer to the new
    // arrays by these references, and the logical drives take references and size from here. The
    // arrays therefore come first.
    model::NewArrays arrays;
    if (model::addDriveGroupArrays(creation, reads, freeRefs, config, arrays) != 0) {
        if (existing.extended()) {
            return model::refuseCreation(reply, support::Reply::FAILURE_CODE, model::MEMBER_DRIVE_UNREADABLE);
        }
        return reply.memberDriveUnreadable();
    }
    // 12.
    if (model::addRequestSpares(creation, arrays.refs, reads, config) != 0) {
        return reply.spareDriveUnreadable();
    }
    // 13.
    layout.arrayRefs = arrays.refs;
    // The id count above ran without the references and the size, which it does not read;
    // fillTorvaneLdConfig needs both set.
    layout.spanBlocks = arrays.blocks;
    const std::optional<std::vector<model::LogicalDriveLayout>> drives =
        fillTorvaneLdConfig(creation, layout, targetIds);
    if (!drives) {
        return model::creationUnreadable(reply, "a write policy the vocabulary does not hold");
    }
    for (const model::LogicalDriveLayout& drive : *drives) {
        config.addLogicalDrive(drive);
    }

    // 14-15.
    std::vector<std::uint8_t> buffer = config.build();
    status = table.addConfigurationData(controllerId, buffer.data(), target.serverId.c_str(),
                                        target.session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    return reply.created();
}

} // namespace virtualdrivecreate
} // namespace plugins
