// The request of a drive-group creation and the values it is checked against.
#include "plugins/model/DriveGroupCreationRequest.h"

#include "plugins/model/ControllerReads.h"
#include "plugins/support/ElementUri.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/Raid.h"

#include <algorithm>
#include <limits>

namespace plugins {
namespace model {

using namespace drovex;

namespace {

// The constants below give the layout that readUsedTargetIds reads: a 32-bit count at byte 4, then
// one byte per id from byte 11, so the third id is at byte 13.
constexpr std::uint8_t QUERY_IN_USE = 2;
constexpr std::size_t QUERY_COUNT_OFFSET = 4;
constexpr std::size_t QUERY_IDS_OFFSET = 11;

// An empty object does not count, so an element that carries the group key with {} is passed over
// just like one without the key.
bool isCreationElement(const json::UnknownElement& element, const char* key)
{
    const json::UnknownElement* group = json::find<json::UnknownElement>(element, key);
    return group != nullptr && group->Is<json::Object>() && !group->CastTo<json::Object>().Empty();
}

// The limit word of a level (after the 1E readings of the admission);
// false for a level without one.
// The minimum and maximum words it fills: one level's pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool limitWord(std::uint8_t level, BitField& minimum, BitField& maximum)
{
    struct LimitWord {
        std::uint8_t level;
        BitField minimum;
        BitField maximum;
    };
    // RAID 1E is listed under 17 alone. Level 23 has no row, so callers must turn it into 17
    // before the lookup.
    static const LimitWord words[] = {
        {0, ctrlinfo::kRaid0Min, ctrlinfo::kRaid0Max},    {1, ctrlinfo::kRaid1Min, ctrlinfo::kRaid1Max},
        {5, ctrlinfo::kRaid5Min, ctrlinfo::kRaid5Max},    {17, ctrlinfo::kRaid1EMin, ctrlinfo::kRaid1EMax},
        {6, ctrlinfo::kRaid6Min, ctrlinfo::kRaid6Max},    {10, ctrlinfo::kRaid10Min, ctrlinfo::kRaid10Max},
        {50, ctrlinfo::kRaid50Min, ctrlinfo::kRaid50Max}, {60, ctrlinfo::kRaid60Min, ctrlinfo::kRaid60Max},
    };
    for (const LimitWord& word : words) {
        if (word.level == level) {
            minimum = word.minimum;
            maximum = word.maximum;
            return true;
        }
    }
    // The two outputs keep the caller's values here, so they mean something only after a true
    // result.
    return false;
}

} // namespace

// Applies the same test as readCreationRequest, which stops at the first match. A count above 1
// therefore tells the caller that the request holds elements which that function would ignore.
std::size_t creationElementCount(const json::Object& request, const CreationKeys& keys)
{
    std::size_t count = 0;
    for (const json::UnknownElement& element : support::arrayAt(request, "parameters")) {
        count += isCreationElement(element, keys.group) ? 1 : 0;
    }
    return count;
}

CreationRead readCreationRequest(const json::Object& request, DriveGroupCreationRequest& out,
                                 const CreationKeys& keys)
{
    const json::Array* parameters = json::find<json::Array>(request, "parameters");
    // A missing list is reported apart from a list without a creation element, so the caller can
    // tell a malformed request from one that asks for no group.
    if (parameters == nullptr) {
        return CreationRead::Unreadable;
    }
    const json::UnknownElement* chosen = nullptr;
    for (const json::UnknownElement& element : *parameters) {
        if (isCreationElement(element, keys.group)) {
            chosen = &element;
            break;
        }
    }
    if (chosen == nullptr) {
        return CreationRead::NoElement;
    }
    return readCreationElement(*chosen, out, keys) ? CreationRead::Read : CreationRead::Unreadable;
}

bool readCreationElement(const json::UnknownElement& root, DriveGroupCreationRequest& out,
                         const CreationKeys& keys)
{
    // Clearing first keeps values of an earlier read from mixing with this one. After a false
    // result the output is only partly filled: virtual drives and spares have not been read yet.
    out = DriveGroupCreationRequest();
    if (root.Is<json::Object>()) {
        out.element = root.CastTo<json::Object>();
    }
    out.raidLevel = utils::Raid(support::textAt(root, keys.group, "raidLevel")).getRaidLevel();
    const json::Array drives = support::arrayAt(root, keys.group, "physicalDevices");
    // Only the number of "spanDrives" elements matters; their contents are not looked at.
    out.spanCount = static_cast<std::uint16_t>(support::arrayAt(root, keys.group, "spanDrives").Size());
    // The division rounds down. Seven drives over 2 spans give 3 per span, so the first six URIs
    // are taken and the seventh is not read, while driveCount stays 7. Without spans the result is
    // 0, which avoids dividing by zero.
    out.drivesPerSpan = out.spanCount == 0 ? 0 : static_cast<std::uint16_t>(drives.Size() / out.spanCount);
    out.driveCount = drives.Size();
    // The product cannot exceed the number of drives, because drivesPerSpan was rounded down, so
    // the index below stays inside the array. Widening before the multiplication keeps it from
    // overflowing.
    const std::size_t used = static_cast<std::size_t>(out.spanCount) * out.drivesPerSpan;
    for (std::size_t i = 0; i < used; ++i) {
        const json::String* uri = json::find<json::String>(drives[i]);
        if (uri == nullptr) {
            return false;
        }
        out.driveUris.push_back(uri->Value());
    }
    // The disk cache policy is stated once on the group and passed to the reader of each virtual
    // drive.
    const std::string diskCache = support::textAt(root, keys.group, "diskCachePolicy");
    for (const json::UnknownElement& vd : support::arrayAt(root, keys.virtualDrives)) {
        out.virtualDrives.push_back(readVirtualDriveSpec(vd, diskCache));
    }
    for (const json::UnknownElement& spare : support::arrayAt(root, keys.spares)) {
        // Each spare gets an entry, even one without a usable "physicalDevice". This keeps
        // positions equal to those in the request, which the paths made by driveNamedTwice rely
        // on.
        out.spareUris.push_back(support::textAt(spare, "physicalDevice"));
    }
    return true;
}

namespace {

// Ids are appended in the order of the URIs, so ids[i] belongs to uris[i]. The first URI that is
// not a drive of this server and controller stops the reading and leaves only the ids before it.
bool readDriveIds(const std::vector<std::string>& uris, const std::string& serverId,
                  std::uint32_t controllerId, std::vector<std::uint16_t>& ids)
{
    ids.clear();
    for (const std::string& uri : uris) {
        std::uint32_t id = 0;
        if (!support::readOwnElementUri(uri, support::UriKind::Drive, serverId, controllerId, id)) {
            utils::formatted_log_t(utils::ERROR, "not a drive of this controller: %1%") % uri;
            return false;
        }
        ids.push_back(static_cast<std::uint16_t>(id));
    }
    return true;
}

} // namespace

bool readCreationDrives(DriveGroupCreationRequest& request, const std::string& serverId,
                        ids::Controller controllerId)
{
    // Spares are read only when all member drives were accepted; otherwise spareIds keeps what it
    // held before the call.
    return readDriveIds(request.driveUris, serverId, controllerId.value(), request.driveIds) &&
           readDriveIds(request.spareUris, serverId, controllerId.value(), request.spareIds);
}

namespace {

// The index of the first of `ids` before `end` that is `id`; `end` when none is.
std::size_t earlier(const std::vector<std::uint16_t>& ids, std::size_t end, std::uint16_t id)
{
    return static_cast<std::size_t>(
        std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(end), id) - ids.begin());
}

// For example, "newSpares" with index 0 and ".physicalDevice" gives newSpares[0].physicalDevice.
std::string indexed(const std::string& path, std::size_t index, const char* member = "")
{
    return path + "[" + std::to_string(index) + "]" + member;
}

std::string twice(const std::string& path, const char* takes, std::uint16_t id, const std::string& first)
{
    return "\"" + path + "\" takes " + takes + "; given drive " + std::to_string(id) + ", as " + first;
}

} // namespace

// Compares device ids rather than URIs, so readCreationDrives must have succeeded before; with
// empty id lists the answer is "". Only the first clash is reported, member drives before spares.
std::string driveNamedTwice(const DriveGroupCreationRequest& request, const CreationKeys& keys)
{
    const std::string drives = std::string(keys.group) + ".physicalDevices";
    const std::vector<std::uint16_t>& members = request.driveIds;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // The search covers only the entries before i, so a result below i is a repeat. With ids
        // 20, 21, 20 the entry at 2 finds 0, and the text names physicalDevices[2] as given
        // already at physicalDevices[0].
        const std::size_t first = earlier(members, i, members[i]);
        if (first < i) {
            return twice(indexed(drives, i), "each drive once", members[i], indexed(drives, first));
        }
    }
    const std::vector<std::uint16_t>& spares = request.spareIds;
    for (std::size_t i = 0; i < spares.size(); ++i) {
        const std::string path = indexed(keys.spares, i, ".physicalDevice");
        // A spare is compared with all member drives before it is compared with earlier spares, so
        // a spare that breaks both rules is reported as a member of the group.
        const std::size_t member = earlier(members, members.size(), spares[i]);
        if (member < members.size()) {
            return twice(path, "a drive that is no member of the new group", spares[i],
                         indexed(drives, member));
        }
        const std::size_t first = earlier(spares, i, spares[i]);
        if (first < i) {
            return twice(path, "each drive once", spares[i], indexed(keys.spares, first, ".physicalDevice"));
        }
    }
    return std::string();
}

std::vector<std::uint16_t> getFreeArrayRefs(const support::ConfigDataView& config)
{
    // One mark per reference 0 to 255. A configuration that uses 0 and 2 leaves 1 and then 3 to
    // 255 as free.
    std::vector<bool> used(256, false);
    for (std::size_t i = 0; i < config.arrayCount(); ++i) {
        const std::uint16_t ref = config.array(i).reference();
        // References are 16 bits wide and may lie beyond the 256 marks; those are skipped, since
        // they take no value from the range offered.
        if (ref < used.size()) {
            used[ref] = true;
        }
    }
    std::vector<std::uint16_t> free;
    for (std::size_t ref = 0; ref < used.size(); ++ref) {
        if (!used[ref]) {
            free.push_back(static_cast<std::uint16_t>(ref));
        }
    }
    return free;
}

std::vector<std::uint8_t> getFreeTargetIds(const support::ConfigDataView& config)
{
    // A true entry in this table means free, the reverse of the marks in getFreeArrayRefs.
    const TargetIdTable table = markFreeTargetIds(config);
    std::vector<std::uint8_t> free;
    for (std::size_t id = 0; id < table.size(); ++id) {
        if (table[id]) {
            free.push_back(static_cast<std::uint8_t>(id));
        }
    }
    return free;
}

bool isDriveCountInRange(std::uint32_t count, std::uint32_t minimum, std::uint32_t maximum)
{
    // A count of 0 is refused even when the minimum is 0, so a limit word of zero cannot admit an
    // empty group.
    return count > 0 && count >= minimum && count <= maximum;
}

bool validateRaidLevel(std::uint8_t level, const std::vector<std::uint8_t>& ctrlInfo,
                       std::uint16_t drivesPerSpan, const std::string& generation)
{
    if (level == 23) {
        level = 17;
    }
    // Some levels are judged by the RAID 1E limits. RAID 1 with 4 drives per span becomes 17, with
    // 2 it stays 1; RAID 10 on a GX3 also becomes 17. The caller's level is unchanged, as the
    // parameter is a copy.
    if ((level == 1 && drivesPerSpan > 2) || (generation == "GX3" && level == 10)) {
        level = 17;
    }
    BitField minimum{0, 0, 0, 0};
    BitField maximum{0, 0, 0, 0};
    // A level without a row in the table is refused before the controller information is read.
    if (!limitWord(level, minimum, maximum)) {
        return false;
    }
    const ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    return isDriveCountInRange(drivesPerSpan, static_cast<std::uint32_t>(info.get(minimum)),
                               static_cast<std::uint32_t>(info.get(maximum)));
}

bool isDriveCountAllowed(std::uint8_t level, const std::vector<std::uint8_t>& ctrlInfo,
                         std::uint16_t driveCount, const std::string& family)
{
    // The same substitutions as in validateRaidLevel, but RAID 1 is judged by the drives of the
    // whole group instead of those of one span.
    if (level == 23 || (level == 1 && driveCount > 2) || (level == 10 && family == "GX3")) {
        level = 17;
    }
    BitField minimum{0, 0, 0, 0};
    BitField maximum{0, 0, 0, 0};
    if (!limitWord(level, minimum, maximum)) {
        return false;
    }
    const ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    // RAID 10 takes its maximum from kMaxArms and its minimum from its own limit word. On a GX3
    // the level is already 17 at this point, so the RAID 1E maximum applies there.
    const std::uint64_t most = level == 10 ? info.get(ctrlinfo::kMaxArms) : info.get(maximum);
    return isDriveCountInRange(driveCount, static_cast<std::uint32_t>(info.get(minimum)),
                               static_cast<std::uint32_t>(most));
}

std::string checkDriveGroupShape(const DriveGroupCreationRequest& request)
{
    // This test must come first: without spans drivesPerSpan is 0 too, and the request would
    // otherwise be refused with the message about fewer drives than spans.
    if (request.spanCount == 0) {
        return "Error. No span given for the drives";
    }
    if (request.spanCount > NewConfiguration::kMaxSpans) {
        // The numbers in these messages are plain text, so a change to the NewConfiguration limits
        // has to be repeated here.
        return "Error. A drive group has 1 to 8 spans";
    }
    if (request.drivesPerSpan == 0) {
        return "Error. Fewer drives than spans";
    }
    if (request.drivesPerSpan > NewConfiguration::kMaxDrivesPerArray) {
        return "Error. A span has 1 to 32 drives";
    }
    if (!request.spareUris.empty() && request.spanCount > NewConfiguration::kMaxSpareArrays) {
        return "Error. A spare serves at most 16 arrays";
    }
    return std::string();
}

// On a failed read the drive is left as the caller passed it, so the status must be checked before
// its fields are used.
int readMemberDrive(const ControllerReads& reads, ids::Device deviceId, MemberDrive& drive)
{
    std::vector<std::uint8_t> record;
    const int status = reads.physicalDrive(deviceId, record);
    if (status != 0) {
        return status;
    }
    const ConstRecord info(record.data(), record.size());
    // Device id and sequence number are taken from the same record, so the reference describes the
    // drive as it was at this one read.
    drive.reference.deviceId = static_cast<std::uint16_t>(info.get(pdinfo::kDeviceId));
    drive.reference.seqNum = static_cast<std::uint16_t>(info.get(pdinfo::kSequence));
    drive.coercedSize = info.get(pdinfo::kCoercedSize);
    drive.blockSize = static_cast<std::uint16_t>(info.get(pdinfo::kUserDataBlockSize));
    drive.unconfiguredGood = info.get(pdinfo::kFwState) == drovex::kPdUnconfiguredGood;
    return 0;
}

int readUsedTargetIds(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                      const std::string& serverId, const std::string& sessionId,
                      std::vector<std::uint8_t>& usedIds)
{
    usedIds.clear();
    support::RepositoryBlock list(table.freeLDQueryList);
    const int status = table.getLDQueryList(static_cast<std::uint16_t>(controllerId.value()), QUERY_IN_USE, 0,
                                            list.out(), serverId.c_str(), sessionId.c_str());
    // A status of 0 without a list also returns here, so the caller sees success with no ids in
    // use.
    if (status != 0 || list.get() == nullptr) {
        return status;
    }
    const ConstRecord record(list.get(), list.size());
    const std::uint32_t count = record.u32(QUERY_COUNT_OFFSET);
    // The loop stops at the stated count or at the end of the record, whichever comes first. A
    // record of 20 bytes that claims 12 ids yields the nine at bytes 11 to 19.
    for (std::uint32_t j = 0; j < count && QUERY_IDS_OFFSET + j < record.size(); ++j) {
        usedIds.push_back(record.u8(QUERY_IDS_OFFSET + j));
    }
    return 0;
}

} // namespace model
} // namespace plugins
