// EXPANSION START: the drive grows into its drive group's free space by a
// reconstruction whose record names the percentage of that space and the
// group's member drives.
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/support/ElementUri.h"
#include "plugins/support/MemberReads.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;
namespace recon = drovex::reconstruction;

namespace {

const char* const GENERATION_BK = "BK";
constexpr std::uint8_t RAID_1_SPANNED = 17;
constexpr std::uint8_t RAID_1 = 1;

using support::memberOf;
using support::numberAt;

// Whole blocks of 512 bytes of `value` in `unit` (KB to PB); 0 for any
// other unit and for a value that is no whole number of blocks.
std::uint64_t blocksOf(double value, const std::string& unit)
{
    std::uint64_t blocks = 0;
    utils::Conversion::convertSizeToBlocks(blocks, value, unit, 512);
    return blocks;
}

// The new size in blocks: "512blocks" unless "value" is given or the blocks
// are 0, then "value" in "unit".
std::uint64_t requestedBlocks(const json::Object& storage)
{
    std::uint64_t blocks = 0;
    if (!memberOf(storage, JC::VALUE)) {
        const double given = numberAt(storage, JC::BLOCKS_512);
        blocks = given > 0 && given < 1.8e19 ? static_cast<std::uint64_t>(given) : 0;
    }
    if (blocks == 0) {
        const auto unit = storage.Find(JC::UNIT);
        const std::string unitText = unit != storage.end() && unit->element.Is<json::String>()
                                         ? static_cast<const json::String&>(unit->element).Value()
                                         : std::string();
        blocks = blocksOf(numberAt(storage, JC::VALUE), unitText);
    }
    return blocks;
}

// The whole percent of `free` (1 to 100) that `blocks` make: the controller
// grows a drive by whole percents of its group's free space, so a size is
// taken when it lies within one block of such a step (the step itself is
// seldom a whole number of blocks), and 0 answers any other.
std::uint64_t exactPercentage(std::uint64_t blocks, std::uint64_t free)
{
    if (free == 0) {
        return 0;
    }
    const long double share = static_cast<long double>(blocks) * 100 / static_cast<long double>(free);
    const long double percent = std::round(share);
    if (percent < 1 || percent > 100) {
        return 0;
    }
    const long double step = percent * static_cast<long double>(free) / 100;
    return std::fabs(step - static_cast<long double>(blocks)) <= 1 ? static_cast<std::uint64_t>(percent) : 0;
}

// A hundredth of `count` written exactly: "17578125.23", "1500.5", "42".
std::string hundredthOf(std::uint64_t count)
{
    std::string text = std::to_string(count / 100);
    const std::uint64_t cents = count % 100;
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) {
            text += static_cast<char>('0' + cents % 10);
        }
    }
    return text;
}

// What a size that is no such step is refused with: the steps the free
// space gives, a step as it is (seldom a whole number of blocks).
std::string stepReason(std::uint64_t blocks, std::uint64_t free)
{
    return "\"parameters.newSize.storage\" takes a whole percent of the drive group's free space of " +
           std::to_string(free) + " blocks of 512 bytes (steps of " + hundredthOf(free) +
           " blocks, at most " + std::to_string(free) + "); given " + std::to_string(blocks) + " blocks";
}

// The device ids of the drive group's last span, each once, ascending.
std::set<std::uint16_t> memberDrives(const json::Object& driveGroup)
{
    std::set<std::uint16_t> ids;
    const json::Array spans = support::arrayAt(driveGroup, JC::SPAN);
    if (spans.Size() == 0 || !spans[spans.Size() - 1].Is<json::Object>()) {
        return ids;
    }
    const json::Object& span = spans[spans.Size() - 1];
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    std::uint16_t current = 255;
    for (const auto& drive : support::arrayAt(span, JC::PARTICIPATING_DRIVES)) {
        if (!drive.Is<json::Object>()) {
            continue;
        }
        const json::Object& entry = drive;
        const auto uri = entry.Find(JC::URI);
        support::ElementUri named;
        if (uri != entry.end() && uri->element.Is<json::String>() &&
            support::parseElementUri(static_cast<const json::String&>(uri->element).Value(), prefix,
                                     support::UriKind::Drive, named)) {
            current = static_cast<std::uint16_t>(named.id);
        }
        ids.insert(current);
    }
    return ids;
}

} // namespace

Status VirtualDriveOperationsPlugin::postVirtualDriveExpansion(const RequestTarget& params,
                                                               const json::Object& request,
                                                               json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::postVirtualDriveExpansion"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        const std::string generation = vdops::controllerGeneration(r);
        if (!generation.empty() && generation != GENERATION_BK) {
            return reply.resourceReservationErrorServerError();
        }
        std::vector<std::uint8_t> ldInfo;
        int status = vdops::readLdInfo(r, ldInfo);
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        if (!memberOf(request, JC::ACTION) || !memberOf(request, JC::PARAMETERS)) {
            return reply.invalidUriParameter();
        }
        const json::String* action = json::find<json::String>(request, JC::ACTION);
        if (action == nullptr || action->Value() != JC::ACTION_START) {
            // An action the operation does not offer (or no text) changes
            // nothing and says so.
            return reply.invalidInput();
        }
        const json::Object* parametersMember = json::find<json::Object>(request, JC::PARAMETERS);
        if (parametersMember == nullptr) {
            return reply.invalidUriParameter();
        }
        const json::Object& parameters = *parametersMember;
        const json::Object newSize = support::objectAt(parameters, JC::NEW_SIZE);
        const json::Object storage = support::objectAt(newSize, JC::STORAGE);
        if (!memberOf(parameters, JC::NEW_SIZE) || !memberOf(newSize, JC::STORAGE) ||
            (!memberOf(storage, JC::VALUE) && !memberOf(storage, JC::BLOCKS_512))) {
            return reply.invalidUriParameter();
        }
        const std::uint64_t blocks = requestedBlocks(storage);

        const drovex::ConstRecord drive(ldInfo.data(), ldInfo.size());
        std::vector<std::uint8_t> record(recon::kSize, 0);
        const drovex::MutableRecord data(record.data(), record.size());
        data.set(recon::kTargetId, r.targetId.value());
        data.set(recon::kSequence, drive.get(drovex::ldinfo::kSequence));
        const auto level = static_cast<std::uint8_t>(drive.get(drovex::ldinfo::kPrimaryRaidLevel));
        data.set(recon::kRaidLevel, level == RAID_1_SPANNED ? RAID_1 : level);

        // The drive's drive group in the scan: the first whose first logical
        // drive is this one.
        const json::Object scan =
            model::readArrayHelper(r.target.serverId, r.controllerText, r.target.session);
        json::Object group;
        bool found = false;
        for (const auto& element : support::arrayAt(scan, JC::DRIVE_GROUP)) {
            if (!element.Is<json::Object>()) {
                continue;
            }
            const json::Object& candidate = element;
            const json::Array drives = support::arrayAt(candidate, JC::LOGICAL_DRIVE_INFO);
            if (drives.Size() != 0 && drives[0].Is<json::Object>() &&
                static_cast<std::uint16_t>(numberAt(drives[0], JC::TARGET_ID)) == r.targetId.value()) {
                group = candidate;
                found = true;
                break;
            }
        }
        const json::Object free = support::objectAt(group, JC::STORAGE, JC::FREE);
        if (!found || static_cast<std::uint64_t>(numberAt(free, JC::VALUE)) == 0 ||
            drive.get(drovex::ldinfo::kSpanDepth) > 1 ||
            support::arrayAt(group, JC::LOGICAL_DRIVE_INFO).Size() > 1) {
            return reply.operationRefusedServerError(" EXPANSION");
        }
        const std::set<std::uint16_t> members = memberDrives(group);
        const auto freeBlocks = static_cast<std::uint64_t>(numberAt(free, JC::BLOCKS_512));
        // Nothing is sent that the record would carry cut: more drives than
        // it holds, no size, or a share of the free space past one byte.
        if (members.size() > recon::kMaxDrives || blocks == 0 || freeBlocks == 0) {
            return reply.invalidUriParameter();
        }
        // A size is sent only as the whole percent it is, never rounded to one.
        const std::uint64_t percentage = exactPercentage(blocks, freeBlocks);
        if (percentage == 0) {
            return reply.refusedBecause(&support::Reply::invalidUriParameter, stepReason(blocks, freeBlocks));
        }
        data.set(recon::kDriveCount, members.size());
        std::size_t at = recon::kDrives;
        for (std::uint16_t deviceId : members) {
            std::vector<std::uint8_t> pdInfo(drovex::pdinfo::kSize, 0);
            if (r.table().getPhysicalDeviceInfo(r.controllerId.value(), deviceId, pdInfo.data(), r.server(),
                                                r.session()) != 0) {
                return reply.resourceReservationErrorServerError();
            }
            data.set(at, 2, deviceId);
            data.set(at + 2, 2, drovex::ConstRecord(pdInfo.data(), pdInfo.size()).get(2, 2));
            at += recon::kDriveEntrySize;
        }
        data.set(recon::kPercentage, percentage);
        std::vector<std::uint8_t> ctrlInfo;
        vdops::readCtrlInfo(r, ctrlInfo);
        const bool flag = drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()).flag(recon::kCommandFlag);
        status = r.table().performReconstruction(r.controllerId.value(), record.data(), flag ? 1 : 0,
                                                 r.server(), r.session());
        return status != 0 ? r.commandFailure(reply, status) : reply.success();
    });
}

} // namespace plugins
