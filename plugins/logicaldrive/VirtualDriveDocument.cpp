// The virtual-drive document and its links.
#include "plugins/logicaldrive/VirtualDriveDocument.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/LogicalDrivePlugin.h"
#include "plugins/logicaldrive/VirtualDriveArithmetic.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/Reply.h"
#include "utils/Conversion.h"
#include "utils/DateTime.h"
#include "utils/Raid.h"
#include "json/Elements.h"

#include <utility>
#include <vector>

namespace plugins {
namespace vdrive {

namespace {

using JC = constants::JsonConstants;
using P = LogicalDrivePlugin;
namespace configdata = drovex::configdata;

// Member names and texts the document needs beside those of JsonConstants. BK and ZQ are compared
// with the controller generation in DocumentPlace.
const char* const IS_ASSIGNED = "isAssigned";
const char* const NUM_UNCORRECTED = "numUnCorrected";
const char* const ERROR = "error";
const char* const READ_WRITE = "READ-WRITE";
const char* const READ_ONLY = "READ-ONLY";
const char* const TORVANE_OFFLINE = "TORVANE-OFFLINE";
const char* const PEER_UNAVAILABLE = "PEER-UNAVAILABLE";
const char* const EXCLUSIVE_TO_PEER = "EXCLUSIVE-TO-PEER";
const char* const EXCLUSIVE = "EXCLUSIVE";
const char* const SHARED = "SHARED";
const char* const BK = "BK";
const char* const ZQ = "ZQ";

// Codes as the records store them. OPTIMAL is a drive state and BLOCKED an access policy: the same
// number in different fields, so one must not stand in for the other. The two statuses below are
// the reasons accessPolicyReplaced is asked about.
constexpr std::uint8_t OPTIMAL = 3;
constexpr std::uint8_t BLOCKED = 3;
constexpr std::uint8_t TORVANE_OFFLINE_STATUS = 1;
constexpr std::uint8_t PEER_UNAVAILABLE_STATUS = 2;

// A member that is an array of one text.
void addOneText(json::ObjectBuilder& document, const char* name, std::string text)
{
    document.AddArray(name).Add(json::String(std::move(text)));
}

// An object whose one member is the schedule flag, the shape that patrol read and the consistency
// check share.
void addSchedule(json::ObjectBuilder& document, const char* name, bool scheduled)
{
    document.AddObject(name).Add(JC::SCHEDULE, json::Boolean(scheduled));
}

// "lastInitializeState": none, fast, full; nothing for other values.
const char* initStateText(std::uint8_t initState)
{
    // The code is the index, so the order of the texts and the bound below must change together. A
    // null result makes writeStates leave the member out.
    static const char* const texts[] = {"NONE", "FAST", "FULL"};
    return initState < 3 ? texts[initState] : nullptr;
}

// "encryption": none, drive-based, controller-based; nothing for other values.
const char* encryptionText(std::uint8_t encryptionType)
{
    static const char* const texts[] = {"NONE", "FDE", "CTRL"};
    return encryptionType < 3 ? texts[encryptionType] : nullptr;
}

const char* powerSavingOptionText(std::uint8_t options)
{
    // Matched as whole values, not as bits: 3, though it is 1 and 2 together, reads "NONE" just as
    // 0 does.
    switch (options) {
    case 1:
        return "SPINUP60";
    case 2:
        return "T10SUPPORT";
    case 4:
        return "MAX-WITHCACHE";
    default:
        return "NONE";
    }
}

// The five policy members of "setting" or "current".
// The three policies of one drive, read from the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void addPolicies(json::ObjectBuilder& document, const char* name, std::uint8_t cachePolicy,
                 std::uint8_t accessPolicy, std::uint8_t powerSavingPolicy)
{
    json::ObjectBuilder object = document.AddObject(name);
    // The read, write and I/O policies all come out of the one cache-policy byte: each getter
    // takes its part, and the text is then looked up from that part.
    object.Add(JC::READ_POLICY, json::String(P::getReadPolicyStr(P::getReadPolicy(cachePolicy))));
    object.Add(JC::WRITE_POLICY, json::String(P::getWritePolicyStr(P::getWritePolicy(cachePolicy))));
    object.Add(JC::IO_CACHE_POLICY, json::String(P::getIOPolicyStr(P::getIOPolicy(cachePolicy))));
    object.Add(JC::ACCESS_POLICY, json::String(P::getAccessPolicyStr(accessPolicy)));
    addOneText(object, JC::POWER_SAVING_POLICY, P::getPowerSavingPolicy(powerSavingPolicy));
}

// True when the drive's current access policy is blocked although its configured one is not, and
// the status field names `reason` as the cause. A drive configured as blocked is no mismatch,
// whatever the status says.
bool accessPolicyReplaced(const support::LogicalDriveRecordView& r, std::uint8_t reason)
{
    return r.field(configdata::kLdCurrentAccessPolicy) == BLOCKED &&
           r.field(configdata::kLdAccessPolicy) != BLOCKED &&
           r.field(configdata::kLdAccessPolicyStatus) == reason;
}

// The creation stamp: big-endian seconds of the controller time base.
std::int64_t creationStamp(const drovex::ConstRecord& ldInfo)
{
    // When the record yields no bytes at this place the stamp is 0, the same value the document
    // uses for software RAID.
    const std::uint8_t* b = ldInfo.bytes(drovex::ldinfo::kCreationTimeStamp.offset, 4);
    if (b == nullptr) {
        return 0;
    }
    // Put together by shifts, so the host's byte order does not matter: 00 00 01 02 gives 258.
    // Each byte is widened to 32 unsigned bits first, as shifting a plain int by 24 could run into
    // its sign bit.
    const std::uint32_t value = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
    // Goes through a signed 32-bit type, so a stamp with the top bit set turns negative: FF FF FF
    // FF gives -1, not 4294967295.
    return static_cast<std::int32_t>(value);
}

void writeSize(json::ObjectBuilder& document, const support::LogicalDriveRecordView& r,
               std::uint32_t userDataBlockSize)
{
    // Narrowed to 16 bits for the conversion; 512 and 4096 both fit. The size comes from the first
    // member drive and is 0 when that drive could not be read.
    const auto blockSize = static_cast<std::uint16_t>(userDataBlockSize);
    const std::uint64_t blocks = sizeInBlocks(r);
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(blocks, value, unit, blockSize);
    json::ObjectBuilder size = document.AddObject(JC::SIZE);
    json::ObjectBuilder storage = size.AddObject(JC::STORAGE);
    storage.Add(JC::VALUE, json::Number(value));
    storage.Add(JC::UNIT, json::String(std::move(unit)));
    storage.Add(JC::BLOCKS_512, json::UInt64(blocks));
}

void writeStripe(json::ObjectBuilder& document, const support::LogicalDriveRecordView& r)
{
    std::uint16_t value = 0;
    std::string unit;
    // Value and unit belong together: the mapper fills both from the record's one stripe code.
    model::VirtualDrivePropertyMapper::getStripeSizeFromCode(r.stripeSizeCode(), value, unit);
    json::ObjectBuilder stripe = document.AddObject(JC::STRIPE_SIZE);
    stripe.Add(JC::VALUE, json::Number(value));
    stripe.Add(JC::UNIT, json::String(std::move(unit)));
}

void writeHealth(json::ObjectBuilder& document, const DriveRecords& drive, const DocumentPlace& place,
                 const model::VirtualDriveReads& reads, const HealthRequest& health)
{
    // An optimal drive is answered from its state alone; the health callback runs only for the
    // other states.
    if (drive.record.state() == OPTIMAL) {
        document.AddObject(JC::HEALTH).Add(JC::STATE, json::String(JC::HEALTH_OPTIMAL));
        return;
    }
    // Asked of the controller by its number, whatever text the request named it by.
    json::Object answer =
        health({reads.serverId(), reads.controllerId(), std::to_string(reads.controllerId().value()),
                reads.sessionId(), place.selfUri, drive.targetId, drive.foreign});
    // The callback's object becomes the member as it is, so for these drives the callback also
    // decides whether a state is in it.
    document.Add(JC::HEALTH, json::UnknownElement(std::move(answer)));
}

} // namespace

// Normal is the answer for a failed controller read and for a controller with the tested feature
// flag, whatever the drive is, as well as for a drive whose isSscd is 0. The status is tested
// first, so no flag is taken from a record whose read failed. An isSscd other than 0 and 1 gives
// an empty text.
std::string logicalDriveType(const drovex::ConstRecord& ctrlInfo, int ctrlInfoStatus,
                             const support::LogicalDriveRecordView& record)
{
    if (ctrlInfoStatus != 0 || ctrlInfo.flag(drovex::ctrlinfo::kFeatureFlagsHvnLine) ||
        record.isSscd() == 0) {
        return JC::NORMAL;
    }
    return record.isSscd() == 1 ? JC::TYPE_TORVANE : "";
}

namespace {

// 3-6. Identity, RAID level, locality and type; the member drives. At a
// RAID level no text is known for, `built` stops there.
PertainingDrives writeIdentity(json::ObjectBuilder& document, const model::VirtualDriveReads& reads,
                               const DriveRecords& drive, const DocumentPlace& place,
                               const drovex::ConstRecord& ctrlInfo, int ctrlInfoStatus, BuiltDocument& built)
{
    const support::LogicalDriveRecordView& r = drive.record;
    // The same id twice, first as text and then as a number: target 5 gives "5" and 5.
    document.Add(JC::DISPLAY_ID, json::String(std::to_string(drive.targetId)));
    document.Add(JC::TARGET_ID, json::Number(drive.targetId));
    std::string raidLevel;
    // The manufacturing defaults are handed over as a callback, so they are read only where the
    // level text depends on them: for an unspanned level-17 drive with qualifier 0 on a "GX3"
    // controller.
    if (!raidLevelText(
            r, place.generation, [&](std::uint8_t& show) { return reads.showRaid1EAsRaid10(show); },
            raidLevel)) {
        // Records the stop for the caller. The two ids are already in the document and stay there,
        // so built.stop has to be tested before the document or the returned members are used.
        built.stop = DocumentStop{static_cast<int>(support::Reply::FAILURE_CODE),
                                  utils::Raid::unsupportedText(r.primaryRaidLevel())};
        return {};
    }
    document.Add(JC::RAID_LEVEL, json::String(raidLevel));
    // Finds the drive again by its target id in the configuration. The result serves the locality
    // here, and the size and drive counts in writeGeometry.
    PertainingDrives members = pertainingDrives(
        drive.config, drive.targetId, [&](std::uint16_t deviceId, std::uint32_t& blockSize, bool& foreign) {
            reads.memberDrive(ids::Device(deviceId), blockSize, foreign);
        });
    document.Add(JC::DISPLAY_RAID_LEVEL, json::String(raidLevel));
    // Locality follows the flag of the first member drive, while writeHealth hands on the foreign
    // flag of DriveRecords.
    document.Add(JC::LOCALITY, json::String(members.foreign ? JC::LOCALITY_FOREIGN : JC::LOCALITY_NATIVE));
    document.Add(JC::TYPE, json::String(logicalDriveType(ctrlInfo, ctrlInfoStatus, r)));
    return members;
}

// 7-10. Size, stripe, drive counts and state.
void writeGeometry(json::ObjectBuilder& document, const support::LogicalDriveRecordView& r,
                   const PertainingDrives& members)
{
    writeSize(document, r, members.userDataBlockSize);
    writeStripe(document, r);
    // The sum over all spans, so it equals the sum of the count list below; without a span it is
    // 0.
    document.Add(JC::PHYSICAL_DEVICE_COUNT, json::Number(members.total));
    if (members.countInSpan.empty()) {
        // No span: the count list reads as null.
        document.Add(JC::PHYSICAL_DEVICE_COUNT_IN_SPAN, json::UnknownElement());
    } else {
        json::ArrayBuilder counts = document.AddArray(JC::PHYSICAL_DEVICE_COUNT_IN_SPAN);
        for (std::uint16_t count : members.countInSpan) {
            counts.Add(json::Number(count));
        }
    }
    addOneText(document, JC::STATE, P::getLDStateStr(r.state()));
}

// 13-14. Initialisation, consistency, cache, encryption and transport states.
void writeStates(json::ObjectBuilder& document, const DriveRecords& drive)
{
    const support::LogicalDriveRecordView& r = drive.record;
    // A second view with the same field layout, over the drive's information record: consistency
    // is read from there, and transport readiness from a flag of that record. The other members
    // come from drive.record.
    const support::LogicalDriveRecordView info(drive.ldInfo);
    if (const char* text = initStateText(r.field(configdata::kLdInitState))) {
        document.Add(JC::LAST_INITIALIZATION_STATE, json::String(text));
    }
    // Only the value 1 counts as true in these byte fields; another nonzero value reads false.
    document.Add(JC::IS_CONSISTENT, json::Boolean(info.field(configdata::kLdIsConsistent) == 1));
    document.Add(JC::IS_CACHE_PINNED, json::Boolean(r.field(configdata::kLdIsCachePinned) == 1));
    if (const char* text = encryptionText(r.field(configdata::kLdEncryption))) {
        document.Add(JC::ENCRYPTION, json::String(text));
    }
    document.Add(JC::IS_BAD_BLOCKED_EXIST, json::Boolean(r.field(configdata::kLdBadBlocksExist) == 1));
    document.Add(JC::IS_RILLWAY_ENABLED, json::Boolean(r.record().flag(configdata::kLdRillwayWbEnabled)));
    // The same flag takes clusterAccess away from "SHARED" in writeAccess, so the two members must
    // keep reading the same one.
    document.Add(JC::IS_EXPOSED_TO_HOST, json::Boolean(r.record().flag(configdata::kLdTandrilExclusive)));
    document.Add(JC::IS_TRANSPORT_READY,
                 json::Boolean(drive.ldInfo.flag(drovex::ldinfo::kClearTransportReadyAllowed)));
}

// 15-17. Name, protection, background initialisation and the policies.
void writePolicies(json::ObjectBuilder& document, const support::LogicalDriveRecordView& r,
                   const DocumentPlace& place)
{
    // A constant: no field of the drive is looked at for it.
    addOneText(document, JC::BOOST_TYPE, JC::NONE);
    document.Add(JC::PROTECTION, json::String(P::getProtectionStr(r.field(configdata::kLdDataProtection))));
    document.Add(JC::NAME, json::String(r.name()));
    // The record stores the opposite, a "no background initialization" field: 1 gives false, and
    // every other value gives true.
    document.Add(JC::ENABLE_BGI, json::Boolean(r.field(configdata::kLdNoBgi) != 1));
    const std::uint8_t accessPolicy = r.field(configdata::kLdAccessPolicy);
    // "setting" takes the default cache policy and the power-saving setting, "current" the cache
    // policy and power saving in force. Both get the configured access policy, so a policy that
    // was replaced shows through the mismatch reasons below.
    addPolicies(document, JC::SETTING, r.field(configdata::kLdDefaultCachePolicy), accessPolicy,
                r.field(configdata::kLdPowerSavingSetting));
    addPolicies(document, JC::CURRENT, r.field(configdata::kLdCurrentCachePolicy), accessPolicy,
                r.field(configdata::kLdPowerSavingCurrent));
    // Neither of these two mismatches is worked out; both reasons read unknown for every drive.
    // Only the access policy has its reason derived from the record.
    document.Add(JC::IO_POLICY_MISMATCH_REASON, json::String(JC::TYPE_UNKNOWN));
    document.Add(JC::POWER_SAVING_POLICY_MISMATCH_REASON, json::String(JC::TYPE_UNKNOWN));

    // 17.
    const bool torvaneOffline =
        place.generation != ZQ && r.isSscd() != 0 && accessPolicyReplaced(r, TORVANE_OFFLINE_STATUS);
    // Unlike the offline reason, this one holds for any generation and any drive. Both compare the
    // same status field with different values, so at most one is true and the list never has more
    // than one text.
    const bool peerUnavailable = accessPolicyReplaced(r, PEER_UNAVAILABLE_STATUS);
    // Tested before the array is opened: a drive without a mismatch has no such member at all, not
    // an empty list.
    if (torvaneOffline || peerUnavailable) {
        json::ArrayBuilder reasons = document.AddArray(JC::ACCESS_POLICY_MISMATCH_REASON);
        if (torvaneOffline) {
            reasons.Add(json::String(TORVANE_OFFLINE));
        }
        if (peerUnavailable) {
            reasons.Add(json::String(PEER_UNAVAILABLE));
        }
    }
}

// 18-20. Disk cache, cluster access, emulation and power saving.
void writeAccess(json::ObjectBuilder& document, const DriveRecords& drive, bool softwareRaid)
{
    const support::LogicalDriveRecordView& r = drive.record;
    document.Add(JC::DCP, json::String(P::getDiskCachePolicyStr(r.field(configdata::kLdDiskCachePolicy))));
    const char* cluster = SHARED;
    // The peer flag counts only on a drive that is exclusive in the first place; on a shared drive
    // it is not looked at.
    if (r.record().flag(configdata::kLdTandrilExclusive)) {
        cluster = drive.ldInfo.flag(drovex::ldinfo::kTandrilExclusiveToPeer) ? EXCLUSIVE_TO_PEER : EXCLUSIVE;
    }
    document.Add(JC::CLUSTER_ACCESS, json::String(cluster));
    // getEmulationStr takes a code, so the flag is turned into 1 or 0 first.
    document.Add(JC::EMULATION,
                 json::String(P::getEmulationStr(r.record().flag(configdata::kLdEmulation) ? 1 : 0)));
    // On software RAID the options in the record are not consulted.
    addOneText(document, JC::POWER_SAVING_OPTIONS,
               softwareRaid ? JC::NONE : powerSavingOptionText(r.field(configdata::kLdPowerSavingOptions)));
}

// 22. The SSD cache a drive may be assigned to; whether it is cached. The
// status of the SSD-cache drives' read when it failed (nothing added), else 0.
int writeTorvane(json::ObjectBuilder& document, const model::VirtualDriveReads& reads,
                 const DriveRecords& drive, const drovex::ConstRecord& ctrlInfo, bool& cached)
{
    const support::LogicalDriveRecordView& r = drive.record;
    // Set ahead of every return, as the caller needs it for the associated-drives link even when
    // no SSD-cache object is written.
    cached = reads.isCacheEnabled(ids::Target(drive.targetId));
    // The object is for a drive that is not itself an SSD-cache drive, on a controller that
    // supports the association. Any other combination returns 0 with nothing added, which is no
    // failure.
    if (r.isSscd() == 0 && ctrlInfo.flag(drovex::ctrlinfo::kLdOperationsSupportSSCAssociation)) {
        std::string type = JC::TYPE_UNKNOWN;
        if (cached) {
            int writePolicy = 0;
            // Asked only for a cached drive; an uncached one keeps the unknown type. The failure
            // returns before the object is opened, so no half-filled member is left behind.
            const int status = reads.torvaneWritePolicy(writePolicy);
            if (status != 0) {
                return status;
            }
            type = writePolicy == 1 ? READ_WRITE : writePolicy == 0 ? READ_ONLY : JC::TYPE_UNKNOWN;
        }
        json::ObjectBuilder torvane = document.AddObject(JC::TORVANE);
        torvane.Add(IS_ASSIGNED, json::Boolean(cached));
        torvane.Add(JC::TYPE, json::String(std::move(type)));
    }
    return 0;
}

// 24. Patrol read and consistency check schedules, and host exposure.
void writeSchedules(json::ObjectBuilder& document, const model::VirtualDriveReads& reads,
                    const DriveRecords& drive, const DocumentPlace& place,
                    const drovex::ConstRecord& ctrlInfo)
{
    bool patrolRead = true;
    bool consistencyCheck = true;
    // Only a "BK" controller has its schedules read; on other generations both flags stay true.
    // The controller's flag chooses between the extended and the plain record form, and both reads
    // must be given the same choice.
    if (place.generation == BK) {
        const bool extended = ctrlInfo.flag(drovex::ctrlinfo::kAdapterOperations3SupportExtendedSchedules);
        patrolRead = reads.patrolReadScheduled(extended, ids::Target(drive.targetId));
        consistencyCheck = reads.consistencyCheckScheduled(extended, ids::Target(drive.targetId));
    }
    addSchedule(document, JC::PATROL_READ, patrolRead);
    addSchedule(document, JC::KEY_CONSISTENCEY_CHECK, consistencyCheck);
    // A constant for every drive, independent of the flag behind JC::IS_EXPOSED_TO_HOST in
    // writeStates.
    document.AddObject(JC::HOST_EXPOSURE).Add(JC::IS_EXPOSED, json::Boolean(false));
}

} // namespace

// Writes the members in the order of the numbered steps and reports through BuiltDocument how far
// it got. A RAID level without a text stops it, and so does a failed read of the controller
// information or of the SSD-cache write policy. The members written before the stop remain in the
// document, and `associated` is worked out only at the very end, so callers test `stop` first.
BuiltDocument buildVirtualDriveDocument(json::ObjectBuilder& document, const model::VirtualDriveReads& reads,
                                        const DriveRecords& drive, const DocumentPlace& place,
                                        const HealthRequest& health)
{
    BuiltDocument built;
    const support::LogicalDriveRecordView& r = drive.record;

    // 2. One read of the controller information serves the software-RAID
    // test, the drive type and the SSD-cache members.
    int ctrlInfoStatus = 0;
    // A failure here does not end the document at once. The status is kept until step 21, and the
    // steps before it manage without the record: the drive type falls back to normal and the
    // software-RAID test to false.
    const std::vector<std::uint8_t>& ctrlInfoBytes = reads.keptControllerInfo(ctrlInfoStatus);
    const drovex::ConstRecord ctrlInfo(ctrlInfoBytes.data(), ctrlInfoBytes.size());
    const bool softwareRaid = ctrlInfoStatus == 0 && drovex::ctrlinfo::isSoftwareRaidProductName(
                                                         ctrlInfo.text(drovex::ctrlinfo::kProductName));

    const PertainingDrives members =
        writeIdentity(document, reads, drive, place, ctrlInfo, ctrlInfoStatus, built);
    // Without a level text the returned members are empty, so the geometry must not be written
    // from them.
    if (built.stop) {
        return built;
    }
    writeGeometry(document, r, members);
    // 11-12.
    writeHealth(document, drive, place, reads, health);
    {
        json::ObjectBuilder status = document.AddObject(JC::STATUS);
        json::ObjectBuilder corrections = status.AddObject(ERROR);
        // Both counts are fixed zeros; no read supplies them.
        corrections.Add(JC::NUM_CORRRECTED, json::Number(0));
        corrections.Add(NUM_UNCORRECTED, json::Number(0));
    }

    writeStates(document, drive);
    writePolicies(document, r, place);
    writeAccess(document, drive, softwareRaid);

    // 21.
    int failedRead = ctrlInfoStatus;
    bool cached = false;
    if (failedRead == 0) {
        failedRead = writeTorvane(document, reads, drive, ctrlInfo, cached);
    }
    if (failedRead != 0) {
        built.stop = DocumentStop{failedRead, reads.errorText(failedRead)};
        return built;
    }

    // 23.
    document.Add(JC::CREATION_TIME, json::String(utils::DateTime::getRFC3339Time(
                                        softwareRaid ? 0 : creationStamp(drive.ldInfo))));

    writeSchedules(document, reads, drive, place, ctrlInfo);

    // 25. Whether the links name the drive's associated virtual drives.
    built.associated = (cached && ctrlInfo.get(drovex::ctrlinfo::kCachedCount) != 0) || r.isSscd() != 0;
    return built;
}

// Expects a document that was built without a stop, with `associated` taken from its result. The
// links hang either on the request's URI prefix, with the server and controller ids, or on the
// drive's own URI.
void buildVirtualDriveLinks(json::ObjectBuilder& links, const model::VirtualDriveReads& reads,
                            const DriveRecords& drive, const DocumentPlace& place, bool associated)
{
    // No resource lists the controllers of one virtual drive: the link names
    // the server's controllers, as a drive's does.
    links.Add(JC::CONTROLLERS, json::String(support::joinedText(
                                   {place.uriPrefix, "/servers/", reads.serverId(), "/controllers"})));
    links.Add(JC::PHYSICAL_DEVICES, json::String(support::joinedText({place.selfUri, "/physicalDevices"})));
    // The first span's array reference stands for the whole drive, as it does in pertainingDrives.
    // The result is null when no group of the numbering holds that array.
    const model::DriveGroupNumbering::Group* group =
        place.driveGroups.holding(ids::Array(drive.record.span(0).arrayRef));
    // The path carries the group's display value, not the raw array reference. Without a group,
    // the number of groups takes its place: with 3 groups known the link ends in "/driveGroups/3".
    links.Add(JC::DRIVE_GROUP,
              json::String(support::joinedText(
                  {place.uriPrefix, "/servers/", reads.serverId(), "/controllers/",
                   std::to_string(reads.controllerId().value()), "/driveGroups/",
                   group != nullptr ? group->displayValue : std::to_string(place.driveGroups.size())})));
    // An SSD-cache drive gets this link in any case, a cached drive only when the controller's
    // cached count is not 0.
    if (associated) {
        links.Add(JC::ASSOCIATED_VDS, json::String(support::joinedText({place.selfUri, "/virtualDrives"})));
    }
    // A drive of a foreign configuration takes no operation before it is
    // imported: the operations resource knows only the controller's own
    // drives, so no link points there.
    if (group == nullptr || !group->foreign) {
        // A drive whose group was not found is treated as the controller's own and keeps the link.
        links.Add(JC::OPERATIONS, json::String(support::joinedText({place.selfUri, "/operations"})));
    }
}

// The document and its links: the one answer's pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
BuiltDocument fillVirtualDriveInfo(json::Object& document, json::Object& links,
                                   const model::VirtualDriveReads& reads, const DriveRecords& drive,
                                   const DocumentPlace& place, const HealthRequest& health)
{
    // The document comes first because the links need its `associated`. After a stop no link is
    // built and `links` stays as the caller passed it, while `document` keeps the members written
    // so far.
    BuiltDocument built;
    {
        // The inner scope ends this builder before the one for the links is made.
        json::ObjectBuilder properties(document);
        built = buildVirtualDriveDocument(properties, reads, drive, place, health);
    }
    if (!built.stop) {
        json::ObjectBuilder linkMembers(links);
        buildVirtualDriveLinks(linkMembers, reads, drive, place, built.associated);
    }
    return built;
}

} // namespace vdrive
} // namespace plugins
