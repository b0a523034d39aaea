/*
 * Decides whether a candidate drive may become a dedicated hot spare of a drive group, and
 * collects the array references of the named groups it may serve. The two
 * isEligibleForDedicatedSpare variants find the group's arrays and members in different places but
 * share sizeFits, passesEncryptionAndProtection and membersPass, which puts one member at a time
 * to memberRefuses. eligibleSpanReferences calls the document variant for each matching group. The
 * checks run in a fixed order and the first refusal ends them. Records are read through the
 * command table into zeroed byte vectors, and nothing is kept here between calls.
 */
#include "plugins/physicaldisk/DedicatedSpareRules.h"

#include "plugins/physicaldisk/DriveTypes.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <vector>

namespace plugins {
namespace physicaldisk {

using drovex::ConstRecord;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint8_t kRotating = 0;
constexpr std::uint8_t kSsd = 1;
constexpr std::uint8_t kSsmFlash = 2;
constexpr std::uint8_t kEncryptionFde = 1;
constexpr std::uint8_t kEncryptionNone = 0;
// Stands for "no array found yet", so a virtual drive whose first span names 255 is turned down
// like one that is absent.
constexpr std::uint16_t kNoArray = 255;

// Returns false so that a rule can log and refuse in one statement. The text is used as the format
// itself, in which the logger replaces marks such as %1%, so keep percent signs out of it.
bool refuse(const char* why)
{
    utils::formatted_log_t(utils::DEBUG, why);
    return false;
}

// Returns the table's status, 0 for success. The table gets a bare pointer without a length, so
// the buffer must have its full size before the call. Zeroing it each time keeps bytes of an
// earlier record from showing through when a caller reuses the vector.
int readDrive(const model::DriveContext& context, std::uint16_t deviceId, Bytes& pd)
{
    pd.assign(drovex::pdinfo::kSize, 0);
    return context.table.getPhysicalDeviceInfo(context.controllerId.value(), deviceId, pd.data(),
                                               context.serverId.c_str(), context.sessionId.c_str());
}

int readLogicalDrive(const model::DriveContext& context, std::uint8_t targetId, Bytes& ld)
{
    ld.assign(drovex::ldinfo::kSize, 0);
    return context.table.getLogicalDriveInfo(context.controllerId.value(), targetId, ld.data(),
                                             context.serverId.c_str(), context.sessionId.c_str());
}

ConstRecord view(const Bytes& bytes)
{
    return ConstRecord(bytes.data(), bytes.size());
}

// The candidate is busy or no unconfigured-good drive the controller uses:
// the controller decides, the rules are not applied.
bool skipsRules(const ConstRecord& candidate)
{
    using namespace drovex::pdinfo;
    // One progress word carries a bit for each running operation. A rebuild counts whether it runs
    // or is paused, copyback and erase only while they run. One true term is enough; an idle,
    // usable, unconfigured-good candidate gives false and goes on to the rules.
    const auto active = candidate.get(kProgActive);
    return (active & drovex::kPdProgRebuild) != 0 ||
           (candidate.get(kProgPause) & drovex::kPdProgRebuild) != 0 ||
           (active & drovex::kPdProgCopyback) != 0 || (active & drovex::kPdProgErase) != 0 ||
           candidate.get(kFwState) != drovex::kPdUnconfiguredGood || candidate.get(kUnusable) != 0;
}

// Encryption and protection information of the group's first virtual drive.
bool passesEncryptionAndProtection(const ConstRecord& ld, const ConstRecord& candidate, bool fdeOnlyGroup)
{
    const auto encryption = ld.get(drovex::ldinfo::kEncryptionType);
    // Only a candidate without FDE can fail on encryption: a virtual drive of type 1 refuses it,
    // and so does one of type 0 if the group holds FDE drives only. Type 0 in any other group
    // passes.
    if (!candidate.flag(drovex::pdinfo::kFdeCapable)) {
        if (encryption == kEncryptionFde) {
            return refuse("nEncryptionType == BK_LD_ENCRYPTION_TYPE_FDE is true so returning");
        }
        if (fdeOnlyGroup && encryption == kEncryptionNone) {
            return refuse("isFDEOnlyDriveGroup (PDArray, strCtrlId) && nEncryptionType == "
                          "BK_LD_ENCRYPTION_TYPE_NONE is true so returning");
        }
    }
    if (!candidate.flag(drovex::pdinfo::kPiEligible) && ld.get(drovex::ldinfo::kPiType) != 0) {
        return refuse("ldInfo.ldConfig.params.piType is true so returning");
    }
    return true;
}

// Every member passes the member rule; a member that cannot be read leaves
// the group eligible.
bool membersPass(const model::DriveContext& context, const std::vector<std::uint16_t>& members,
                 const ConstRecord& ctrl, const ConstRecord& candidate)
{
    for (std::uint16_t deviceId : members) {
        Bytes member;
        if (readDrive(context, deviceId, member) != 0) {
            // The first unreadable member settles the answer and later ones are not compared. With
            // members 4, 5 and 6, if 4 passes and 5 cannot be read, 6 is not looked at; had 4
            // refused, the result would be false before 5 was read.
            return true;
        }
        if (memberRefuses(view(member), candidate, ctrl)) {
            return false;
        }
    }
    return true;
}

bool sizeFits(const ConstRecord& candidate, const support::ArrayRecordView& array)
{
    // An equal size fits: if the array takes 1000 blocks per drive, a candidate of 1000 passes and
    // one of 999 is refused.
    if (candidate.get(drovex::pdinfo::kCoercedSize) < array.blocksPerDrive()) {
        return refuse(array.extended()
                          ? "bkPDInfo.coercedSize < pConfigData->arrayExt[a].size is true so returning"
                          : "bkPDInfo.coercedSize < pConfigData->array[a].size is true so returning");
    }
    return true;
}

} // namespace

// Member, candidate and controller records: read side by side.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool memberRefuses(const ConstRecord& member, const ConstRecord& candidate, const ConstRecord& ctrl)
{
    using namespace drovex::ctrlinfo;
    const auto m = member.get(drovex::pdinfo::kMediaType);
    const auto c = candidate.get(drovex::pdinfo::kMediaType);
    // Used only between two rotating drives or two SSDs. For a rotating drive beside an SSD, the
    // controller's flag for mixed media decides alone.
    const bool otherInterface = getDriveType(member) != getDriveType(candidate);
    bool refused = false;
    if (m == kRotating && c == kRotating) {
        refused = !ctrl.flag(kPdMixSupportAllowMixInLD) && otherInterface;
    } else if ((m == kRotating && c == kSsd) || (m == kSsd && c == kRotating)) {
        refused = !ctrl.flag(kPdMixSupportAllowMixSSDHDDInLD);
    } else if (m == kSsd && c == kSsd) {
        refused = !ctrl.flag(kPdMixSupportAllowSSDMixInLD) && otherInterface;
    } else if ((m == kSsmFlash) != (c == kSsmFlash)) {
        // Flash beside another kind is refused with no controller flag to allow it. Two flash
        // drives match no branch and go on to the block size check.
        refused = true;
    }
    if (refused) {
        utils::formatted_log_t(utils::DEBUG, "the member's media or interface refuses the drive");
        return true;
    }
    // Block sizes must match even if the media rules passed: a member with 512-byte blocks keeps
    // out a 4096-byte candidate of the same media and interface.
    if (member.get(drovex::pdinfo::kUserDataBlockSize) != candidate.get(drovex::pdinfo::kUserDataBlockSize)) {
        utils::formatted_log_t(utils::DEBUG, "pdInfo.userDataBlockSize != bkPDInfo.userDataBlockSize");
        return true;
    }
    return false;
}

bool isEligibleForDedicatedSpare(const model::DriveContext& context, std::uint8_t targetId,
                                 const support::ConfigDataView& config, const ConstRecord& ctrl,
                                 const ConstRecord& candidate)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::isPDEligibleforDHSP_");
    // 2. The array of the virtual drive's first span, by its own reference.
    std::uint16_t reference = kNoArray;
    for (std::size_t l = 0; l < config.logicalDriveCount(); ++l) {
        if (config.logicalDrive(l).targetId() == targetId) {
            reference = config.logicalDrive(l).span(0).arrayRef;
            break;
        }
    }
    support::ArrayRecordView array;
    // Two cases end here, before the array is read: no virtual drive carried the target id, or the
    // configuration has no array under its reference.
    if (reference == kNoArray || !config.findArray(reference, array)) {
        return false;
    }
    // 3.
    utils::formatted_log_t(utils::DEBUG, "nPdOfDgId:%1%") % array.deviceId(0);
    // 4.
    if (skipsRules(candidate)) {
        // True means only that no rule here objects. A candidate that is already configured, for
        // example, returns before the virtual drive is read, so the size, encryption and member
        // rules have not been applied to it.
        return true;
    }
    // 5-7. The virtual drive.
    Bytes ld;
    const int status = readLogicalDrive(context, targetId, ld);
    utils::formatted_log_t(utils::DEBUG, "nReturnValue for getLogicalDriveInfo:%1%") % status;
    if (status != 0) {
        return false;
    }
    if (view(ld).get(drovex::ldinfo::kPrimaryRaidLevel) < 1) {
        return refuse("bkLdInfo.ldConfig.params.PRL < 1 is true so returning");
    }
    if ((view(ld).get(drovex::ldinfo::kProgActive) & drovex::kLdProgRecon) != 0) {
        return refuse("ldInfo.progInfo.active.recon is true so returning");
    }
    // 8-10.
    if (!sizeFits(candidate, array) || !passesEncryptionAndProtection(view(ld), candidate, false)) {
        return false;
    }
    // 12. The short form compares the first member only.
    std::vector<std::uint16_t> members;
    // An extended array of 5 drives gives 5 members, a short one gives 1. The minimum also covers
    // a short array with 0 drives: slot 0 is not added, the list stays empty and membersPass
    // returns true.
    const std::size_t count =
        array.extended() ? array.driveCount() : std::min<std::size_t>(1, array.driveCount());
    for (std::size_t slot = 0; slot < count; ++slot) {
        members.push_back(array.deviceId(slot));
    }
    return membersPass(context, members, ctrl, candidate);
}

bool isEligibleForDedicatedSpare(const model::DriveContext& context, std::uint32_t group,
                                 const ConstRecord& ctrl, const ConstRecord& candidate,
                                 const GroupDocuments& documents)
{
    LOG_FUNCTION_ENTRY();
    // 1, 2. The group's virtual drives; a group without one is refused.
    const std::vector<std::uint8_t> virtualDrives = documents.virtualDrives(group);
    if (virtualDrives.empty()) {
        return refuse("the drive group has no virtual drive");
    }
    // 4, 5.
    const PredicateContext predicates{&context.table, context.controllerId.value(), context.serverId,
                                      context.sessionId};
    if (isCSATorvane(predicates, ctrl, virtualDrives)) {
        return refuse("isCSATorvanen true so returning");
    }
    // Where isSSCD holds, the candidate has to pass two tests: a drive that is no SSD is refused
    // at once, and an SSD is still refused if isIneligibleForSSCD says so.
    if (isSSCD(predicates, virtualDrives) && (!isSSDDrive(candidate) || isIneligibleForSSCD(candidate))) {
        return refuse("isSSDDrive ( bkPDInfo ) && isIneligibleForSSCD ( bkPDInfo ) is true so returning");
    }
    // 6. Every virtual drive is redundant.
    Bytes ld;
    // One virtual drive at level 0 is enough to refuse the group. One that cannot be read refuses
    // it too, unlike an unreadable member drive.
    for (const std::uint8_t target : virtualDrives) {
        if (readLogicalDrive(context, target, ld) != 0) {
            return false;
        }
        if (view(ld).get(drovex::ldinfo::kPrimaryRaidLevel) < 1) {
            return refuse("ldInfo.ldConfig.params.PRL < 1 is true so returning");
        }
    }
    // 7. The first virtual drive.
    const std::uint8_t first = virtualDrives.front();
    // The loop leaves its last virtual drive in ld. With targets 3, 5 and 7 that is 7, so 3 is
    // read again; the reconstruction, encryption and protection checks below rely on ld holding
    // the first one.
    if (readLogicalDrive(context, first, ld) != 0) {
        return false;
    }
    if ((view(ld).get(drovex::ldinfo::kProgActive) & drovex::kLdProgRecon) != 0) {
        return refuse("ldInfo.progInfo.active.recon is true so returning");
    }
    // 8-11. The size of the arrays the first virtual drive starts on.
    {
        // The block is given the table's free function before it is filled, and the braces end its
        // life before the members are read. Do not carry config or array out of this scope.
        support::RepositoryBlock block(context.table.freeConfigurationData);
        if (context.table.getConfigurationData(context.controllerId.value(), block.out(),
                                               context.serverId.c_str(), context.sessionId.c_str()) != 0) {
            return false;
        }
        const support::ConfigDataView config = block.configuration();
        for (std::size_t l = 0; l < config.logicalDriveCount(); ++l) {
            if (config.logicalDrive(l).targetId() != first) {
                continue;
            }
            support::ArrayRecordView array;
            if (!config.findArray(config.logicalDrive(l).span(0).arrayRef, array) ||
                !sizeFits(candidate, array)) {
                return false;
            }
        }
    }
    // 13-15. Encryption and protection, with the group's drives.
    const std::vector<std::uint16_t> members = documents.drives(group);
    // The && keeps isFDEOnlyDriveGroup from being asked about an FDE-capable candidate, for which
    // its answer would change nothing.
    if (!passesEncryptionAndProtection(view(ld), candidate,
                                       !candidate.flag(drovex::pdinfo::kFdeCapable) &&
                                           isFDEOnlyDriveGroup(predicates, members))) {
        return false;
    }
    // 16-18. The members.
    return membersPass(context, members, ctrl, candidate);
}

std::vector<std::uint16_t> eligibleSpanReferences(const model::DriveContext& context,
                                                  const std::vector<std::uint32_t>& driveGroups,
                                                  const ConstRecord& ctrl, const ConstRecord& candidate,
                                                  const GroupDocuments& documents)
{
    LOG_FUNCTION_ENTRY();
    std::vector<std::uint16_t> references;
    // 3. The configuration must be readable.
    {
        // This read is only a gate: its content is not used, and a failure returns the empty list
        // before the document is asked for.
        support::RepositoryBlock block(context.table.freeConfigurationData);
        if (context.table.getConfigurationData(context.controllerId.value(), block.out(),
                                               context.serverId.c_str(), context.sessionId.c_str()) != 0) {
            utils::formatted_log_t(utils::DEBUG, "getConfigurationData is failed so returning");
            return references;
        }
    }
    // 4. The array-helper document.
    const model::ArrayHelperAnswer helper = documents.arrayHelper();
    if (helper.status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::DEBUG, "get ArrayHelper is failed so returning");
        return references;
    }
    const json::Array& groups = support::arrayAt(*helper.document, "driveGroup");
    // 5. Every element whose name is the named group's number.
    for (const std::uint32_t number : driveGroups) {
        for (const json::UnknownElement& element : groups) {
            if (!element.Is<json::Object>()) {
                continue;
            }
            const json::Object& group = element.CastTo<json::Object>();
            // The name is compared first, so the eligibility check with its many reads runs only
            // for a matching element.
            if (static_cast<long long>(support::numberAt(group, "name")) != number ||
                !isEligibleForDedicatedSpare(context, number, ctrl, candidate, documents)) {
                continue;
            }
            for (const json::UnknownElement& span : support::arrayAt(group, "span")) {
                if (span.Is<json::Object>()) {
                    references.push_back(static_cast<std::uint16_t>(
                        static_cast<long long>(support::numberAt(span.CastTo<json::Object>(), "arrayRef"))));
                }
            }
        }
    }
    return references;
}

} // namespace physicaldisk
} // namespace plugins
