// The older foreign-configuration document: the drive groups of the
// configuration after import whose drives carry a foreign configuration,
// with their logical drives, storage and member drives.
//
// Array records are found by their own reference (a reference no record
// carries adds nothing) and every count is held to what the record holds
// (support::ConfigDataView).
#include "plugins/foreignconfig/ForeignConfigPlugin.h"
#include "plugins/foreignconfig/ForeignDriveEntry.h"
#include "plugins/support/MemberReads.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/Raid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

namespace plugins {

using HTTP = http::HTTPCommand;
namespace configdata = drovex::configdata;

namespace {

constexpr std::uint8_t ALL_CONFIGURATIONS = 255;
constexpr std::uint32_t MAX_PER_INDEX = 255; // index 255 means all
// A span carrying this reference names no array and is left out when the arrays of a group are
// collected.
constexpr std::uint16_t NO_ARRAY = 255;

std::string drivePath(const std::string& controllerText, std::uint16_t deviceId)
{
    return "/controller/" + controllerText + "/physicalDisk/" + std::to_string(deviceId);
}

// The slot number of member entry k of an array record.
std::uint16_t memberSlot(const support::ArrayRecordView& array, std::size_t k)
{
    // Extended and plain array records differ in entry size and in where the slot lies within an
    // entry, so both must be picked by the same test. Entry k starts at kArrayMembers + k * size;
    // a slot field that would lie outside the record reads as 0.
    const std::size_t size =
        array.extended() ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
    const drovex::Field field = array.extended() ? configdata::kExtMemberSlot : configdata::kMemberSlot;
    const std::size_t at = configdata::kArrayMembers + k * size + field.offset;
    return array.record().contains(at, field.width)
               ? static_cast<std::uint16_t>(array.record().get(at, field.width))
               : 0;
}

// Adds up the blocks of each span down to the span depth: two spans of 1000 blocks give 2000.
std::uint64_t configuredBlocks(const support::LogicalDriveRecordView& ld)
{
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < ld.spanDepth(); ++s) {
        total += ld.span(s).numBlocks;
    }
    return total;
}

} // namespace

// Names the RAID level of a logical drive. With two or more spans the primary level alone decides;
// with fewer, utils::Raid names it from level and qualifier. The two ways of having no name differ
// for the caller: an unknown spanned level gives "" and the document goes on, while nullopt makes
// addLogicalDriveInfo stop and the whole request is refused.
std::optional<std::string>
ForeignConfigPlugin::getRaidLevelText(const Frame& frame, const std::string& type,
                                      const support::LogicalDriveRecordView& ld) const
{
    const std::uint8_t prl = ld.primaryRaidLevel();
    if (ld.spanDepth() >= 2) {
        switch (prl) {
        case 0:
            return "00";
        // Spanned, the primary levels 1 and 17 share one name.
        case 1:
        case 17:
            return "10";
        case 5:
            return "50";
        case 6:
            return "60";
        default:
            return "";
        }
    }
    utils::Raid raid("");
    if (!raid.setRaidLevel(prl, ld.raidQualifier())) {
        return std::nullopt;
    }
    std::string text = raid.getRaidLevelStr();
    // Only a GX3 controller with level 17 and qualifier 0 needs its defaults to settle the name.
    // If they can't be read, the text from utils::Raid stands.
    if (type == "GX3" && prl == 17 && ld.raidQualifier() == 0) {
        std::vector<std::uint8_t> defaults(drovex::mfcdefaults::kSize, 0);
        if (frame.table->getMfcDefaults(frame.controllerId.value(), defaults.data(), frame.serverId.c_str(),
                                        frame.sessionId.c_str()) == 0) {
            const bool asRaid10 = drovex::ConstRecord(defaults.data(), defaults.size())
                                      .get(drovex::mfcdefaults::kTreatR1EAsR10) == 1;
            // With the flag set, 4 drives read as "10" and 3 drives as "1E"; with it clear, both
            // read as "1E".
            text = asRaid10 && ld.numDrives() % 2 == 0 ? "10" : "1E";
        }
    }
    return text;
}

// Adds to the group the logical drives whose first span lies on array ref. nullopt means success;
// a value is the primary level that has no name, returned at once with the group possibly half
// filled, so the caller must drop it.
std::optional<std::uint8_t> ForeignConfigPlugin::addLogicalDriveInfo(const Frame& frame,
                                                                     const std::string& type,
                                                                     const support::ConfigDataView& config,
                                                                     json::Object& group,
                                                                     std::uint16_t ref) const
{
    support::ArrayRecordView array;
    // A reference without a record counts 0 drives, and that count goes into the size calculation
    // below.
    const std::uint16_t arrayDrives = config.findArray(ref, array) ? array.rawDriveCount() : 0;
    json::Array drives;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        // Only the first span is compared, so an array that serves a drive just as its second or
        // later span adds no logical drive here.
        if (ld.span(0).arrayRef != ref) {
            continue;
        }
        const std::optional<std::string> level = getRaidLevelText(frame, type, ld);
        if (!level) {
            return ld.primaryRaidLevel();
        }
        const std::string& raidLevel = *level;
        // Level and encryption type belong to the group, not to the drive: each match overwrites
        // them, and the last matching logical drive decides.
        group["raidLevel"] = json::String(raidLevel);
        group["encryptionType"] = json::Number(ld.field(configdata::kLdEncryption));
        double size = 0;
        std::string unit;
        utils::Conversion::convertSizeInBlocksToSuitableUnits(configuredBlocks(ld), size, unit);
        json::Object drive;
        drive["name"] = json::String(ld.name());
        drive["size"] = json::Number(utils::Conversion::processSizeForRaidLevel(
            size, static_cast<std::uint8_t>(leadingInteger(raidLevel)), arrayDrives));
        drive["unit"] = json::String(unit);
        drive["targetId"] = json::Number(ld.targetId());
        drive["state"] = json::Number(ld.state());
        drive["arrayRef"] = json::Number(ref);
        drives.Insert(drive);
        // Stored inside the loop so that an array without a matching logical drive leaves the
        // member as it was. When several arrays of one group do match, the list of the later array
        // replaces the earlier one.
        group["logicalDriveInfo"] = drives;
    }
    return std::nullopt;
}

// Appends one span with the member drives of array ref and its dedicated spares. The result is a
// hide flag, not a count: 0 when at least one member drive reports itself foreign, 1 when none
// does. Spares are listed but don't influence it.
std::uint16_t ForeignConfigPlugin::addSpanInfo(const Frame& frame, const support::ConfigDataView& config,
                                               std::uint16_t ref, json::Array& spans) const
{
    unsigned foreign = 0;
    json::Object span;
    json::Array entries;
    support::ArrayRecordView array;
    const std::size_t members = config.findArray(ref, array) ? array.driveCount() : 0;
    for (std::size_t k = 0; k < members; ++k) {
        const std::uint16_t deviceId = array.deviceId(k);
        const std::string path = drivePath(frame.controllerText, deviceId);
        // Set before the drive is read, so the span names its array even if no member drive
        // answers. An array without a record or members gets no "arrayRef".
        span["arrayRef"] = json::Number(ref);
        span["participatingDrives"] = entries;
        json::Object drive;
        // A drive whose resource does not answer 200 is neither listed nor counted as foreign.
        if (getResourceJson(drive, deviceId, path) != HTTP::HTTP_SUCCESS_OK) {
            continue;
        }
        if (foreignconfig::reportsForeign(drive)) {
            ++foreign;
        }
        // A member's slot comes from the array record, whereas a spare's slot further down is
        // taken from the drive's own document.
        entries.Insert(foreignconfig::driveEntry(drive, false, json::Number(memberSlot(array, k)), path));
        span["participatingDrives"] = entries;
    }
    for (std::size_t k = 0; k < config.spareCount(); ++k) {
        const support::SpareRecordView spare = config.spare(k);
        span["participatingDrives"] = entries;
        for (std::size_t a = 0; a < spare.arrayCount(); ++a) {
            // A spare may name several arrays, so each of its references is compared; entries
            // without a device are passed over.
            if (spare.arrayRef(a) != ref || spare.deviceId() == configdata::kEmptyMember) {
                continue;
            }
            const std::string path = drivePath(frame.controllerText, spare.deviceId());
            json::Object drive;
            if (getResourceJson(drive, spare.deviceId(), path) == HTTP::HTTP_SUCCESS_OK &&
                spare.dedicated()) {
                // Reached only for a dedicated spare whose resource answered 200; other spares
                // don't appear in the span.
                json::Object entry =
                    foreignconfig::driveEntry(drive, true, foreignconfig::slotOf(drive), path);
                // Replaces whatever the entry holds under this name with the spare record's device
                // id as text: 12 becomes "12".
                entry["deviceId"] = json::String(std::to_string(spare.deviceId()));
                entries.Insert(entry);
                span["participatingDrives"] = entries;
            }
        }
    }
    spans.Insert(span);
    // Three members of which one is foreign give 0, and the group can be shown; three without any
    // give 1.
    return foreign > 0 ? 0 : 1;
}

// Computes the configured and total size of one array. Configured sums all spans of the logical
// drives that start on it; total comes from the array's own record. Both use the primary level of
// the last matching logical drive, or 0 when none matches.
json::Object ForeignConfigPlugin::storageInfo(const support::ConfigDataView& config, std::uint8_t ref)
{
    std::uint64_t configured = 0;
    std::uint8_t level = 0;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        const support::LogicalDriveRecordView ld = config.logicalDrive(i);
        if (static_cast<std::uint8_t>(ld.span(0).arrayRef) == ref) {
            configured += configuredBlocks(ld);
            level = ld.primaryRaidLevel();
        }
    }
    support::ArrayRecordView array;
    const bool present = config.findArray(ref, array);
    const std::uint16_t drives = present ? array.rawDriveCount() : 0;
    // Without an array record the total is 0 blocks, while the configured sum, taken from the
    // logical drives, is unaffected.
    const std::uint64_t total =
        present ? utils::Conversion::calculateArraySizeInBlocks(array.blocksPerDrive(), drives, level) : 0;
    double value = 0;
    std::string unit;
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(configured, value, unit, 0);
    json::Object configuredSize;
    // Only the configured size is adjusted for the RAID level; the total is stored as converted.
    // This must happen before the second conversion, which reuses value and unit.
    configuredSize["size"] = json::Number(utils::Conversion::processSizeForRaidLevel(value, level, drives));
    configuredSize["unit"] = json::String(unit);
    utils::Conversion::convertSizeInBlocksToSuitableUnitsUsingBlocks(total, value, unit, 0);
    json::Object totalSize;
    totalSize["size"] = json::Number(value);
    totalSize["unit"] = json::String(unit);
    json::Object storage;
    storage["configured"] = configuredSize;
    storage["total"] = totalSize;
    return storage;
}

// Builds the document in stages: scan for the count, read the configuration, group its arrays,
// then fill and filter the groups. With a count of 0 the middle stages are skipped and "value" is
// an empty array. A failed command ends the request with that failure instead of a partial
// document.
ForeignConfigPlugin::Status ForeignConfigPlugin::getForeignConfiguration(const RequestTarget& params,
                                                                         const json::Object&,
                                                                         json::Object& response)
{
    // L1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Frame f;
    if (!openFrame(params, reply, f)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *f.table;
    // L2.
    std::uint32_t count = 0;
    const int scanStatus = scanCount(f, count);
    if (scanStatus != 0) {
        return commandFailure(reply, f, scanStatus);
    }
    json::Array shown;
    // Declared outside the block below so that the lambda can refill it and the final reset can
    // release it.
    support::RepositoryBlock record(table.freeConfigAfterImport);
    if (count > 0) {
        // L4.-L5. The last configuration read is the one shown.
        bool listed = false;
        const std::string type = controllerType(f, listed);
        // Each read fills a fresh block, which then takes the place of the previous one whatever
        // the status. The callers therefore have to check the status before they look at the
        // record.
        auto read = [&](std::uint8_t index) {
            support::RepositoryBlock next(table.freeConfigAfterImport);
            const int status = table.readConfigAfterImport(f.controllerId.value(), index, next.out(),
                                                           f.serverId.c_str(), f.sessionId.c_str());
            record.replaceWith(next);
            return status;
        };
        if (type == "BK") {
            const int status = read(ALL_CONFIGURATIONS);
            if (status != 0) {
                return commandFailure(reply, f, status);
            }
        } else {
            // A count of 3 reads the indexes 0, 1 and 2; a count of 300 stops after 254. The first
            // failing read ends the request.
            for (std::uint32_t j = 0; j < std::min(count, MAX_PER_INDEX); ++j) {
                const int status = read(static_cast<std::uint8_t>(j));
                if (status != 0) {
                    return commandFailure(reply, f, status);
                }
            }
        }
        // L6. Groups by the array of the first span, each with the arrays
        // of the first logical drive that has that key.
        const support::ConfigDataView config = record.configuration();
        // The map is ordered, so groups are numbered and shown by ascending array reference, not
        // in the order of the logical drives.
        std::map<std::uint16_t, std::vector<std::uint16_t>> groups;
        for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
            const support::LogicalDriveRecordView ld = config.logicalDrive(i);
            const std::uint16_t key = ld.span(0).arrayRef;
            // Logical drives on the arrays {0, 1}, {0} and {2} give two groups: key 0 with the
            // arrays 0 and 1, and key 2 with the array 2. The second drive adds no arrays of its
            // own.
            if (groups.count(key) != 0) {
                continue;
            }
            std::vector<std::uint16_t>& refs = groups[key];
            for (std::size_t s = 0; s < ld.spanDepth(); ++s) {
                if (ld.span(s).arrayRef != NO_ARRAY) {
                    refs.push_back(ld.span(s).arrayRef);
                }
            }
        }
        // L7.-L8. A group is shown when a member drive of its last array
        // reports itself foreign.
        std::uint8_t number = 0;
        std::uint16_t hidden = 0;
        for (const auto& group : groups) {
            json::Object g;
            g["name"] = json::Number(number);
            json::Array spans;
            for (std::uint16_t ref : group.second) {
                // One level without a name refuses the whole request; groups already collected in
                // shown are dropped with it.
                if (const std::optional<std::uint8_t> unnamed =
                        addLogicalDriveInfo(f, type, config, g, ref)) {
                    return reply.unsupportedRaidLevel(*unnamed);
                }
                hidden = addSpanInfo(f, config, ref, spans);
                // Overwritten for each array, so a group of several arrays keeps the storage of
                // its last one.
                g["storage"] = storageInfo(config, static_cast<std::uint8_t>(ref));
            }
            // Counts hidden groups too, so shown names can have gaps: if the second of three
            // groups is hidden, the names are 0 and 2.
            ++number;
            if (hidden == 0) {
                g["span"] = spans;
                shown.Insert(g);
            }
        }
    }
    // L9.
    record.reset();
    // The groups hold JSON values built from the record, so they can be answered after its
    // release.
    response["value"] = shown;
    json::Object uri;
    uri["self"] = json::String(f.requestUri);
    uri["root"] = json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/summary");
    response["uri"] = uri;
    return HTTP::HTTP_SUCCESS_OK;
}

} // namespace plugins
