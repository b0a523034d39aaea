/*
 * Finds the drives that can take a copyback from a given source drive. The search locates the
 * array holding the source, takes that array's blocks per drive as the minimum size, and filters
 * the controller's drive list in two passes: first by state, size and mixing rules, then by
 * running erase and fitness for a logical drive. ControllerReads supplies the configuration and
 * the drive list, DriveReads the single drive records; both prefer what the context already keeps
 * over a new read. A failed read ends the search early instead of being reported.
 */
#include "plugins/physicaldisk/CopybackTargets.h"

#include "plugins/model/ConfigurationRead.h"
#include "plugins/model/DriveRecordMemo.h"
#include "plugins/model/SharedRecords.h"
#include "plugins/physicaldisk/DriveTypes.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <memory>

namespace plugins {
namespace physicaldisk {

using drovex::ConstRecord;
using namespace drovex::pdinfo;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A media type other than these two passes both media tests in memberRefuses.
constexpr std::uint8_t kMediaDisk = 0;
constexpr std::uint8_t kMediaSsd = 1;
constexpr std::uint64_t kUnusableMark = 1; // 2 and above do not exclude

// The drive records a search reads: from the set shared by the requests
// while the controller's records stay as they were, else from the context's
// memo, else read one by one.
class DriveReads {
public:
    // The context is held by reference and must outlive this object. The shared pointer keeps the
    // shared set alive while the search uses pointers into it.
    explicit DriveReads(const model::DriveContext& context)
        : m_context(context), m_shared(model::currentDriveRecords(context.table, context.controllerId,
                                                                  context.serverId, context.sessionId))
    {
    }

    // The record of `deviceId`, in `scratch` when read now; nullptr when the
    // read failed.
    const Bytes* read(std::uint16_t deviceId, Bytes& scratch) const
    {
        if (m_shared != nullptr) {
            const model::SharedRecord* kept = m_shared->find(ids::Device(deviceId));
            // A shared record of another size than kSize is passed over, and the read goes on to
            // the memo or the controller.
            if (kept != nullptr && kept->size() == kSize) {
                return kept;
            }
        }
        if (m_context.memo != nullptr) {
            const model::KeptRecord& kept = m_context.memo->deviceInfo(m_context, ids::Device(deviceId));
            // With a memo its answer is final: a kept failure gives nullptr and no direct read is
            // tried.
            return kept.status == 0 ? &kept.bytes : nullptr;
        }
        // The buffer needs its full size before the call writes into it, and zeroing removes what
        // an earlier drive left. The returned pointer refers to this buffer, so the next direct
        // read into the same `scratch` replaces the record.
        scratch.assign(kSize, 0);
        return m_context.table.getPhysicalDeviceInfo(m_context.controllerId.value(), deviceId, scratch.data(),
                                                     m_context.serverId.c_str(),
                                                     m_context.sessionId.c_str()) == 0
                   ? &scratch
                   : nullptr;
    }

private:
    const model::DriveContext& m_context;
    const std::shared_ptr<const model::SharedDriveRecords> m_shared;
};

// The configuration and the drive list a search reads: the context's
// memo's, else read for this search (and given back at its end).
class ControllerReads {
public:
    // The memo's configuration is passed on when there is a memo; a null pointer leaves
    // ConfigurationRead to read it from the controller.
    explicit ControllerReads(const model::DriveContext& context)
        : m_context(context),
          m_configuration(context.memo != nullptr ? &context.memo->configuration(context) : nullptr,
                          context.table, context.controllerId, context.serverId, context.sessionId)
    {
    }

    // To be checked before configuration() is used; search gives up on any value but 0.
    int configurationStatus() const { return m_configuration.status(); }
    support::ConfigDataView configuration() const { return m_configuration.configuration(); }

    const PhysicalDeviceList& driveList()
    {
        if (m_context.memo != nullptr) {
            return m_context.memo->driveList(m_context);
        }
        // Read on first demand, so a search that ends at the source's state or array costs no list
        // read. Later calls return the same list, which lives as long as this object.
        if (!m_ownList) {
            m_ownList = std::make_unique<PhysicalDeviceList>(m_context.table, m_context.controllerId.value(),
                                                             m_context.serverId, m_context.sessionId);
        }
        return *m_ownList;
    }

private:
    const model::DriveContext& m_context;
    const model::ConfigurationRead m_configuration;
    std::unique_ptr<PhysicalDeviceList> m_ownList;
};

ConstRecord view(const Bytes& b)
{
    return ConstRecord(b.data(), b.size());
}

// The mixing rules of the controller.
struct MixRules {
    bool interfaces;    // allowMixInLD
    bool ssdInterfaces; // allowSSDMixInLD
    bool ssdAndDisk;    // allowMixSSDHDDInLD
};

// Whether `member` refuses `candidate` in one logical drive.
bool memberRefuses(const ConstRecord& candidate, const ConstRecord& member, const MixRules& rules)
{
    // Block sizes must match whatever the controller's rules say, so this test comes before them.
    if (candidate.get(kUserDataBlockSize) != member.get(kUserDataBlockSize)) {
        return true;
    }
    const auto mine = candidate.get(kMediaType);
    const auto theirs = member.get(kMediaType);
    // The type counts only between two disks or two SSDs; a disk next to an SSD is decided by
    // ssdAndDisk alone.
    const bool sameType = getDriveType(candidate) == getDriveType(member);
    if (mine == kMediaDisk && theirs == kMediaDisk && !rules.interfaces && !sameType) {
        return true;
    }
    if (mine != theirs && (mine == kMediaDisk || mine == kMediaSsd) &&
        (theirs == kMediaDisk || theirs == kMediaSsd) && !rules.ssdAndDisk) {
        return true;
    }
    if (mine == kMediaSsd && theirs == kMediaSsd && !rules.ssdInterfaces && !sameType) {
        return true;
    }
    // A candidate without FDE is refused only by a member that is both capable and enabled. A
    // capable candidate passes here whatever the member is.
    return !candidate.flag(kFdeCapable) && member.flag(kFdeCapable) && member.flag(kFdeEnabled);
}

// The logical drive of the source's array for the SSD-cache test: the first
// whose first span lies on the array, as a one-element list.
std::vector<std::uint8_t> logicalDriveOf(const support::ConfigDataView& config, std::uint16_t arrayRef)
{
    for (std::size_t l = 0; l < config.logicalDriveCount(); ++l) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(l);
        // Only span 0 is compared, so a logical drive that reaches the array through a later span
        // is not found. When none matches, the list is empty.
        if (ld.span(0).arrayRef == arrayRef) {
            return {ld.targetId()};
        }
    }
    return {};
}

// The controller's and the source drive's records: read side by side.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::vector<std::uint16_t> search(const model::DriveContext& context, const ConstRecord& controller,
                                  const ConstRecord& source)
{
    // 1. Only an online drive gives a copyback.
    if (source.get(kFwState) != drovex::kPdOnline) {
        return {};
    }
    // 3. The configuration; 4. the source's array.
    ControllerReads whole(context);
    if (whole.configurationStatus() != 0) {
        return {};
    }
    const support::ConfigDataView config = whole.configuration();
    const auto sourceId = static_cast<std::uint16_t>(source.get(kDeviceId));
    support::ArrayRecordView array;
    // The break leaves the slot loop alone; the array.present() test in this condition is what
    // ends the outer loop after a hit.
    for (std::size_t a = 0; a < config.arrayCount() && !array.present(); ++a) {
        const support::ArrayRecordView candidate = config.array(a);
        for (std::size_t slot = 0; slot < candidate.driveCount(); ++slot) {
            if (candidate.deviceId(slot) == sourceId) {
                array = candidate;
                break;
            }
        }
    }
    // A source that is online but in no array has no members to compare with and no minimum size,
    // so there is nothing to offer.
    if (!array.present()) {
        return {};
    }
    // The array's share of each drive, not the source's full size, is the lower limit. With a
    // minimum of 1000 blocks, a coerced size of 999 is skipped and 1000 is kept.
    const std::uint64_t minimum = array.blocksPerDrive();
    utils::formatted_log_t(utils::DEBUG, "array[a].size:%1%") % minimum;
    // 5. The drive list; 6. the controller's rules.
    const PhysicalDeviceList& list = whole.driveList();
    if (list.status() != 0) {
        return {};
    }
    const MixRules rules{controller.flag(drovex::ctrlinfo::kPdMixSupportAllowMixInLD),
                         controller.flag(drovex::ctrlinfo::kPdMixSupportAllowSSDMixInLD),
                         controller.flag(drovex::ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD)};
    const PredicateContext predicates{&context.table, context.controllerId.value(), context.serverId,
                                      context.sessionId};
    const std::vector<std::uint8_t> sourceDrives = logicalDriveOf(config, array.reference());
    // 7. First pass.
    const DriveReads reads(context);
    std::vector<std::uint16_t> candidates;
    // Two buffers are needed: `drive` below views the record in `pd` while the members are read
    // into `member`. Sharing one would overwrite the candidate in the middle of the comparison.
    Bytes pd;
    Bytes member;
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        const Bytes* record = reads.read(entry.deviceId, pd);
        if (record == nullptr) {
            // An unreadable record here drops the whole search, including candidates already
            // found; the second pass returns what it has so far.
            return {};
        }
        const ConstRecord drive = view(*record);
        // Unconfigured good, not foreign, not marked unusable and large enough: all four must hold
        // before the costlier member comparison starts.
        if (drive.get(kFwState) != drovex::kPdUnconfiguredGood || drive.flag(kIsForeign) ||
            drive.get(kUnusable) == kUnusableMark || drive.get(kCoercedSize) < minimum) {
            continue;
        }
        // 8. The rule set.
        bool refused = false;
        // For an SSD-cache logical drive the source alone is the yardstick and the array members
        // are not read. The drive must be an eligible SSD, and of the source's type unless the
        // controller allows mixed SSD interfaces.
        if (isSSCD(predicates, sourceDrives)) {
            refused = !isSSDDrive(drive) || isIneligibleForSSCD(drive) ||
                      (!rules.ssdInterfaces && getDriveType(source) != getDriveType(drive));
        } else {
            // One refusing member is enough, so the loop stops at the first. The source is itself
            // a member and takes part in the comparison.
            for (std::size_t slot = 0; slot < array.driveCount() && !refused; ++slot) {
                const Bytes* memberRecord = reads.read(array.deviceId(slot), member);
                if (memberRecord == nullptr) {
                    return {};
                }
                refused = memberRefuses(drive, view(*memberRecord), rules);
            }
        }
        if (!refused) {
            candidates.push_back(entry.deviceId);
        }
    }
    // 9. Second pass: no erase running, fit for a logical drive.
    std::vector<std::uint16_t> result;
    // Candidates keep the order of the drive list, and so does the result.
    for (std::uint16_t id : candidates) {
        const Bytes* record = reads.read(id, pd);
        if (record == nullptr) {
            return result;
        }
        const ConstRecord drive = view(*record);
        // kProgActive is a bit mask, so erase is tested by its own bit; other running operations
        // do not exclude the drive.
        if ((drive.get(kProgActive) & drovex::kPdProgErase) != 0 || drive.flag(kIneligibleForLd)) {
            continue;
        }
        result.push_back(id);
    }
    return result;
}

} // namespace

// An empty result can mean that no drive fits, that the source is not online or in no array, or
// that a read failed; the caller cannot tell these apart.
std::vector<std::uint16_t> getEligibleCopyBackDrives(const model::DriveContext& context,
                                                     const ConstRecord& controller, const ConstRecord& source)
{
    LOG_FUNCTION_ENTRY();
    return search(context, controller, source);
}

} // namespace physicaldisk
} // namespace plugins
