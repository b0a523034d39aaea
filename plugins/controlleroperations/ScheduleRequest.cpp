/*
 * Turns the JSON parameters of a patrol read or consistency check schedule into changes of a
 * record that the caller supplies as bytes. A ScheduleRecordForm carries the size and the offsets
 * that differ between the standard and the extended record, so the same writers serve both; the
 * record has to match the form it is passed with. The two apply functions check and write member
 * by member, and an optional member that is missing leaves its bytes alone. A false result can
 * therefore come after some fields were already changed, and such a record must not be sent on.
 */
#include "plugins/controlleroperations/ScheduleRequest.h"

#include "plugins/support/ElementUri.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "utils/DateTime.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <ctime>
#include <utility>

namespace plugins {
namespace ctrlops {

using namespace drovex;
using JC = constants::JsonConstants;

namespace {

const char* const START_IMMEDIATELY = "startImmediately";
// The extended forms' count byte holds no more ids than this.
constexpr std::size_t MAX_MAPPED_IDS = 255;

// One table serves both modes and intervals, the latter in seconds (86400 is one day). Numbers
// repeat, as with 1 for manual and sequential, so a value can't be turned back into its text.
const std::pair<const char*, std::int64_t> SCHEDULE_TEXTS[] = {
    {JC::AUTO, 0},          {JC::MANUAL, 1},        {JC::DISABLED_U, 2}, {JC::SEQUENTIAL_U, 1},
    {JC::CONCURRENT, 2},    {JC::HOURLY, 3600},     {JC::DAILY, 86400},  {JC::WEEKLY, 604800},
    {JC::MONTHLY, 2592000}, {JC::CONTINUOUSLY, -1},
};

using support::memberOf;

// An upper-cased "mode" text.
std::string upperText(const json::UnknownElement& member)
{
    std::string text = support::textAt(member);
    utils::StringHelper::to_upper(text);
    return text;
}

// Both records keep their exclusions alike.
static_assert(patrolreadprops::kExcludedCount.offset == ccscheduleprops::kExcludedCount.offset &&
                  patrolreadprops::kExcludedIds == ccscheduleprops::kExcludedIds &&
                  patrolreadprops::kExtExclusionMap == ccscheduleprops::kExtExclusionMap,
              "exclusion layout");

// "excludeVirtualDrives": the count byte, then the 16-bit list (standard
// form, later entries as read) or the whole map (extended form). Only an
// array names exclusions: [] clears them, and a member of another kind
// (a text, a number, null) is refused rather than read as [], which would
// drop every exclusion the controller holds.
bool writeExclusions(const json::UnknownElement& member, const OwnController& own,
                     const ScheduleRecordForm& form, std::vector<std::uint8_t>& record)
{
    std::vector<std::uint8_t> ids;
    if (!member.Is<json::Array>()) {
        utils::formatted_log_t(utils::ERROR, "excludeVirtualDrives is no array");
        return false;
    }
    if (!virtualDriveTargetIds(member.CastTo<json::Array>(), own, ids)) {
        return false;
    }
    // The limit is the length of the 16-bit list in the standard form and the reach of the count
    // byte in the extended one.
    if (ids.size() > form.maxExcludedIds) {
        utils::formatted_log_t(utils::ERROR, "%1% excluded virtual drives; the record holds %2%") %
            ids.size() % form.maxExcludedIds;
        return false;
    }
    // The record is first touched here, after each check has passed, so a refused list leaves the
    // old exclusions whole. The patrol read offsets also serve consistency check records, which
    // the layout assertion above makes valid.
    const MutableRecord out(record.data(), record.size());
    out.set(patrolreadprops::kExcludedCount, ids.size());
    if (form.extended) {
        // The map starts from zeros and replaces the old one entirely, so earlier exclusions don't
        // linger. Id 10 sets bit 2 of byte 1, which is the value 4.
        std::vector<std::uint8_t> map(patrolreadprops::kExclusionMapSize, 0);
        for (std::uint8_t id : ids) {
            map[id / 8] = static_cast<std::uint8_t>(map[id / 8] | (1u << (id % 8)));
        }
        for (std::size_t i = 0; i < map.size(); ++i) {
            out.setU8(patrolreadprops::kExtExclusionMap + i, map[i]);
        }
    } else {
        // Each id takes two bytes although it fits in one: entry 3 is written at offset 6 of the
        // list.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            out.setU16(patrolreadprops::kExcludedIds + 2 * i, ids[i]);
        }
    }
    return true;
}

bool writeInterval(const json::UnknownElement& member, const ScheduleRecordForm& form,
                   std::vector<std::uint8_t>& record)
{
    // The unknown marker has to be tested before the cast, because a negative number is legal
    // here: the continuous interval's -1 is stored as 4294967295.
    const std::int64_t interval = scheduleModeValue(support::textAt(member));
    if (interval == UNKNOWN_SCHEDULE_TEXT) {
        return false;
    }
    MutableRecord(record.data(), record.size()).set(form.interval, static_cast<std::uint32_t>(interval));
    return true;
}

bool writeStartTime(const json::UnknownElement& member, const ScheduleRecordForm& form,
                    std::vector<std::uint8_t>& record)
{
    std::uint32_t seconds = 0;
    // The field is written only after the whole conversion succeeded, so a bad time leaves the old
    // start time in place.
    if (!controllerStartTime(member, seconds)) {
        return false;
    }
    MutableRecord(record.data(), record.size()).set(form.startTime, seconds);
    return true;
}

} // namespace

// Only the size, start time, interval and exclusion limit depend on the form; the mode,
// concurrency and exclusion fields are written at the same offsets for both.
ScheduleRecordForm patrolReadForm(bool extended)
{
    if (extended) {
        return {true, patrolreadprops::kExtSize, patrolreadprops::kExtStartTime,
                patrolreadprops::kExtInterval, MAX_MAPPED_IDS};
    }
    return {false, patrolreadprops::kSize, patrolreadprops::kStartTime, patrolreadprops::kInterval,
            patrolreadprops::kMaxExcludedIds};
}

ScheduleRecordForm consistencyCheckForm(bool extended)
{
    if (extended) {
        return {true, ccscheduleprops::kExtSize, ccscheduleprops::kExtStartTime,
                ccscheduleprops::kExtInterval, MAX_MAPPED_IDS};
    }
    return {false, ccscheduleprops::kSize, ccscheduleprops::kStartTime, ccscheduleprops::kInterval,
            ccscheduleprops::kMaxExcludedIds};
}

// The match is exact, so callers that accept any case must convert the text first, as is done for
// modes but not for intervals. Compare the result with UNKNOWN_SCHEDULE_TEXT and don't test for a
// negative number, since -1 is a table value.
std::int64_t scheduleModeValue(const std::string& text)
{
    for (const auto& entry : SCHEDULE_TEXTS) {
        if (text == entry.first) {
            return entry.second;
        }
    }
    return UNKNOWN_SCHEDULE_TEXT;
}

bool concurrencyByte(const json::UnknownElement& member, std::uint8_t& value)
{
    // 0 is refused along with anything above 255, so an accepted count fits the byte and is never
    // 0; on false the caller's value is unchanged.
    const support::StrictMember<std::uint64_t> count = support::strictWhole(&member, 1, 255);
    if (!count.valid()) {
        return false;
    }
    value = static_cast<std::uint8_t>(count.value);
    return true;
}

bool controllerStartTime(const json::UnknownElement& member, std::uint32_t& seconds)
{
    std::tm local{};
    if (!utils::DateTime::readIsoString(support::textAt(member), local)) {
        utils::formatted_log_t(utils::ERROR, "startTime is no date and time");
        return false;
    }
    // Lets mktime work out whether daylight saving time applies on that date. The 0 from the
    // initialisation would claim standard time and shift summer times.
    local.tm_isdst = -1;
    const std::time_t value = std::mktime(&local);
    if (value == static_cast<std::time_t>(-1)) {
        return false;
    }
    const std::tm* adjusted = utils::DateTime::getDstAdjustedLocalTime(value);
    if (adjusted == nullptr) {
        return false;
    }
    // mktime needs a structure it may normalise, and the adjusted one is only available as const.
    std::tm copy = *adjusted;
    const std::time_t again = std::mktime(&copy);
    std::int64_t base = 0;
    utils::DateTime::getY2kTime(base);
    // The subtraction runs in 64 bits and is narrowed afterwards. With a base of 946684800, a time
    // of 946771200 gives 86400 seconds.
    seconds = static_cast<std::uint32_t>(static_cast<std::int64_t>(again) - base);
    return true;
}

// Keeps the order of the URIs and any repeats. One bad element fails the whole list, and the ids
// gathered before it are then still in the output, so use them only on true.
bool virtualDriveTargetIds(const json::Array& uris, const OwnController& own, std::vector<std::uint8_t>& ids)
{
    ids.clear();
    for (std::size_t i = 0; i < uris.Size(); ++i) {
        const json::UnknownElement& element = uris[i];
        if (!element.Is<json::String>()) {
            return false;
        }
        const std::string& uri = element.CastTo<json::String>().Value();
        std::uint32_t id = 0;
        if (!support::readOwnElementUri(uri, support::UriKind::VirtualDrive, own.serverId, own.controllerId,
                                        id)) {
            utils::formatted_log_t(utils::ERROR, "not a virtual drive of 0-255 of this controller: %1%") %
                uri;
            return false;
        }
        utils::formatted_log_t(utils::DEBUG, "nLdid:%1%") % id;
        // The cast keeps the id whole only as long as readOwnElementUri refuses virtual drive ids
        // above 255.
        ids.push_back(static_cast<std::uint8_t>(id));
    }
    return true;
}

// The mode is required and the other members are optional. The start flag isn't part of the record
// and goes back to the caller separately.
bool applyPatrolReadSchedule(const json::Object& parameters, const OwnController& own,
                             const ScheduleRecordForm& form, std::vector<std::uint8_t>& record,
                             bool& startImmediately)
{
    const MutableRecord out(record.data(), record.size());
    if (!memberOf(parameters, JC::MODE)) {
        return false;
    }
    const std::int64_t mode = scheduleModeValue(upperText(parameters[JC::MODE]));
    if (mode == UNKNOWN_SCHEDULE_TEXT) {
        return false;
    }
    out.set(patrolreadprops::kMode, static_cast<std::uint8_t>(mode));
    if (memberOf(parameters, JC::MAX_CONCURRENCY)) {
        std::uint8_t concurrency = 0;
        if (!concurrencyByte(parameters[JC::MAX_CONCURRENCY], concurrency)) {
            return false;
        }
        out.set(patrolreadprops::kMaxConcurrentDrives, concurrency);
    }
    if (memberOf(parameters, JC::IS_INCLUDE_SSD)) {
        const json::UnknownElement& member = parameters[JC::IS_INCLUDE_SSD];
        // A member that is present but no boolean counts as false and clears the setting, whereas
        // a missing member keeps it.
        const bool include = member.Is<json::Boolean>() && member.CastTo<json::Boolean>().Value();
        out.set(patrolreadprops::kIncludeSsd, include ? 1 : 0);
    }
    if (memberOf(parameters, JC::INTERVAL) && !writeInterval(parameters[JC::INTERVAL], form, record)) {
        return false;
    }
    // Set before the lookup so that a missing member means no immediate start; when an earlier
    // member is refused, the caller's value stays as it was.
    startImmediately = false;
    if (memberOf(parameters, START_IMMEDIATELY)) {
        const json::UnknownElement& member = parameters[START_IMMEDIATELY];
        startImmediately = member.Is<json::Boolean>() && member.CastTo<json::Boolean>().Value();
    }
    if (memberOf(parameters, JC::START_TIME) && !writeStartTime(parameters[JC::START_TIME], form, record)) {
        return false;
    }
    return !memberOf(parameters, JC::EXCLUDE_VIRTUAL_DRIVES) ||
           writeExclusions(parameters[JC::EXCLUDE_VIRTUAL_DRIVES], own, form, record);
}

bool applyConsistencyCheckSchedule(const json::Object& parameters, const OwnController& own,
                                   const ScheduleRecordForm& form, std::vector<std::uint8_t>& record)
{
    const MutableRecord out(record.data(), record.size());
    if (!memberOf(parameters, JC::MODE)) {
        return false;
    }
    // An exclusion list of another kind is refused whatever the mode, even
    // where the mode leaves the list as read.
    if (memberOf(parameters, JC::EXCLUDE_VIRTUAL_DRIVES) &&
        !parameters[JC::EXCLUDE_VIRTUAL_DRIVES].Is<json::Array>()) {
        utils::formatted_log_t(utils::ERROR, "excludeVirtualDrives is no array");
        return false;
    }
    const std::string mode = upperText(parameters[JC::MODE]);
    // Decides whether the remaining members are applied: it stays 0 for the disabled mode and
    // otherwise takes the mode's number or the given concurrency.
    std::uint8_t working = 0;
    std::uint8_t concurrency = 0;
    if (mode == JC::DISABLED_U) {
        out.set(ccscheduleprops::kMode, ccscheduleprops::kModeDisabled);
    } else {
        const std::int64_t value = scheduleModeValue(mode);
        if (value == UNKNOWN_SCHEDULE_TEXT) {
            return false;
        }
        working = static_cast<std::uint8_t>(value);
        if (memberOf(parameters, JC::MAX_CONCURRENCY)) {
            if (!concurrencyByte(parameters[JC::MAX_CONCURRENCY], concurrency)) {
                return false;
            }
            // A given concurrency takes the place of the mode's own number: the concurrent mode
            // with a maximum of 4 writes 4 here, and 4 again into the concurrency field below.
            out.set(ccscheduleprops::kMode, concurrency);
            working = concurrency;
        }
    }
    // A disabled schedule is accepted here with its interval, start time and exclusions left as
    // they were, and without a look at whether the interval or start time sent is valid.
    if (working == 0) {
        return true;
    }
    if (memberOf(parameters, JC::MAX_CONCURRENCY)) {
        out.set(ccscheduleprops::kMaxConcurrentDrives, concurrency);
    }
    if (memberOf(parameters, JC::INTERVAL) && !writeInterval(parameters[JC::INTERVAL], form, record)) {
        return false;
    }
    if (memberOf(parameters, JC::EXCLUDE_VIRTUAL_DRIVES) &&
        !writeExclusions(parameters[JC::EXCLUDE_VIRTUAL_DRIVES], own, form, record)) {
        return false;
    }
    // The start time comes last; without one, the request has passed once the members above are
    // written.
    return !memberOf(parameters, JC::START_TIME) || writeStartTime(parameters[JC::START_TIME], form, record);
}

} // namespace ctrlops
} // namespace plugins
