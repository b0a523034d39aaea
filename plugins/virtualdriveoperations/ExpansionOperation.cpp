// EXPANSION: whether the virtual drive may grow into its drive group's free
// space, and how far a running reconstruction has come.
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsPlugin.h"

#include "plugins/model/ConfigurationRead.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/virtualdriveoperations/KeptReads.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptor.h"
#include "plugins/virtualdriveoperations/VirtualDrivePredicates.h"
#include "plugins/virtualdriveoperations/VirtualDriveProgress.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/LogicalDrive.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using vdops::FramePolicy;
using vdops::VirtualDriveRequest;
using Status = http::HTTPCommand::HTTPStatus_;
namespace ld = drovex::ldinfo;

namespace {

// Serves both as the operation's name in the descriptor head and as its type, so the two cannot
// drift apart.
const char* const EXPANSION = "EXPANSION";
// Stands for "not found" in arrayOf when the configuration lists no drive with the wanted target
// id.
constexpr std::uint16_t NO_ARRAY = 0xFFFF;
// Counted in blocks of 512 bytes, so 2048 of them are 1 MiB; with less free space the expansion is
// not offered.
constexpr std::uint64_t MIN_FREE_BLOCKS = 2048;
// The two masks differ in one bit: a reconstruction counts as busy when it is active, but is not
// looked for among the paused operations.
constexpr std::uint32_t BUSY_ACTIVE = ld::kOpCc | ld::kOpBgi | ld::kOpInit | ld::kOpRecon;
constexpr std::uint32_t BUSY_PAUSED = ld::kOpCc | ld::kOpBgi | ld::kOpInit;

// The array of the drive's first span and how many drives use it.
ids::Array arrayOf(const support::ConfigDataView& config, ids::Target drive, std::size_t& drives)
{
    // Only span 0 of each drive is compared. With three drives whose first spans lie on arrays 0,
    // 0 and 1, asking for the first gives array 0 and a count of 2.
    std::uint16_t reference = NO_ARRAY;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView record = config.logicalDrive(i);
        if (ids::Target(record.targetId()) == drive) {
            reference = record.span(0).arrayRef;
            break;
        }
    }
    // The count includes the drive itself, so 1 means that it has the array to itself.
    drives = 0;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        drives += config.logicalDrive(i).span(0).arrayRef == reference ? 1 : 0;
    }
    return ids::Array(reference);
}

// Reads a block count held in either numeric type; a fraction is cut off. Any other element gives
// 0, which falls below the minimum and so refuses the expansion.
std::uint64_t unsignedOf(const json::UnknownElement& element)
{
    if (element.Is<json::UInt64>()) {
        return static_cast<const json::UInt64&>(element).Value();
    }
    if (element.Is<json::Number>()) {
        return static_cast<std::uint64_t>(static_cast<const json::Number&>(element).Value());
    }
    return 0;
}

} // namespace

namespace vdops {

// Combines the drive's record with the controller's configuration: the first gives the state and
// the controller's permission, the second the array, its users and its free space.
Status expansionDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response)
{
    std::vector<std::uint8_t> ldInfo;
    int status = vdops::readLdInfo(r, ldInfo);
    if (status != 0) {
        return r.commandFailure(reply, status);
    }
    // A request that carries kept reads hands over its stored configuration, so several
    // descriptors can share one; otherwise a null pointer is passed.
    model::ConfigurationRead config(r.reads != nullptr ? &r.reads->configuration(r) : nullptr, r.table(),
                                    r.controllerId, r.target.serverId, r.target.session);
    status = config.status();
    if (status != 0) {
        // From here on each return releases the configuration first; a new early return has to do
        // the same.
        config.release();
        return r.commandFailure(reply, status);
    }
    const support::ConfigDataView view = config.configuration();
    std::size_t drivesOfArray = 0;
    const ids::Array array = arrayOf(view, r.targetId, drivesOfArray);
    json::Object storage;
    {
        const model::RaidUtility raid(array, view);
        raid.getArrayStorageJson(storage, r.table(), r.controllerId, r.target.serverId, r.target.session);
    }
    // A reference into storage, read again for the parameters at the end, so storage has to stay
    // in place until then.
    const json::Object& free = storage[JC::STORAGE][JC::FREE];
    const std::uint64_t freeBlocks = unsignedOf(free[JC::BLOCKS_512]);

    const drovex::ConstRecord record(ldInfo.data(), ldInfo.size());
    const bool reconstructing = (record.get(ld::kProgActive) & ld::kOpRecon) != 0;
    // Wider than reconstructing: during a consistency check busy is true and the expansion is
    // refused, yet the state still reads not running, since that describes the reconstruction
    // alone.
    const bool busy =
        (record.get(ld::kProgActive) & BUSY_ACTIVE) != 0 || (record.get(ld::kProgPause) & BUSY_PAUSED) != 0;
    // All the conditions must hold. A drive alone on its array with one span and 2048 free blocks
    // passes these tests, while 2047 blocks or a second drive on the array fails.
    const bool allowed = r.fullAccess && drivesOfArray == 1 && freeBlocks >= MIN_FREE_BLOCKS &&
                         record.get(ld::kSpanDepth) == 1 && !busy && record.get(ld::kAllowStartRecon) != 0;

    json::Object descriptor = vdops::descriptorHead(r.target.uri, EXPANSION);
    json::Object properties;
    properties[JC::TYPE] = json::String(EXPANSION);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    properties[JC::ACTION] = model::texts({JC::ACTION_START});
    properties[JC::IS_REBOOT_REQUIRED] = model::flags({false, false});
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(reconstructing);
    properties[JC::IS_ALLOWED] = model::flags({allowed});
    properties[JC::STATE] = json::String(reconstructing ? JC::STATE_ON_GOING : JC::STATE_NOT_RUNNING);
    if (reconstructing) {
        bool pointInTime = false;
        // Read only for a running reconstruction. A failure here drops the half-built descriptor,
        // which has not yet been handed to the response.
        if ((status = vdops::readPointInTime(r, pointInTime)) != 0) {
            config.release();
            return r.commandFailure(reply, status);
        }
        json::Object progress;
        vdops::reconstructionProgress(progress, record, pointInTime);
        properties[JC::PROGRESS] = progress;
    }
    descriptor[JC::PROPERTIES] = properties;
    // The size offered is the array's whole free space, in its value, its unit and its blocks. It
    // is left out when the expansion is not allowed.
    if (allowed) {
        json::Object newSize;
        json::Object sizeStorage;
        sizeStorage[JC::VALUE] = free[JC::VALUE];
        sizeStorage[JC::UNIT] = free[JC::UNIT];
        sizeStorage[JC::BLOCKS_512] = free[JC::BLOCKS_512];
        newSize[JC::STORAGE] = sizeStorage;
        json::Object parameters;
        parameters[JC::NEW_SIZE] = newSize;
        descriptor[JC::PARAMETERS] = parameters;
    }
    config.release();
    return model::answerDescriptor(reply, response, descriptor);
}

} // namespace vdops

Status VirtualDriveOperationsPlugin::getVirtualDriveExpansion(const RequestTarget& params,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    static const FramePolicy policy = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveExpansion"};
    return frame(policy, params, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return vdops::expansionDescriptor(r, reply, response);
    });
}

} // namespace plugins
