/*
 * Adds the patrol read and consistency check schedules and the links to the controller's related
 * resources. writeSchedules asks once whether extended schedules are supported and passes the
 * answer to both schedule writers. Each of them reads the plain record first, then the extended
 * one if supported, and combines the two: the mode text comes from the plain record, the details
 * from the extended one. writeLinks sends no command and builds its URIs from the context alone.
 */
#include "plugins/family/bk/SchedulesLinksSection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/DateTime.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const char* const READY = "READY";
const char* const DAILY = "DAILY";
const char* const WEEKLY = "WEEKLY";
const char* const MONTHLY = "MONTHLY";
const char* const HOURLY = "HOURLY";
const std::uint32_t SECONDS_PER_DAY = 86400;
const std::uint32_t SECONDS_PER_WEEK = 604800;
// Links under the configured URI prefix itself, beside the controller's own.
const char* const SERVERS = "/servers/";
// The server's cluster document: no resource answers a cluster "detail".
const char* const CLUSTERS = "/clusters";

// Start time and interval travel together, so that a successful extended read replaces both and
// never mixes one record's start with the other's interval.
struct Timing {
    std::uint32_t startTime = 0;
    std::uint32_t interval = 0;
};

// The codes differ from those of ccModeText: 0 is AUTO here but DISABLED there, so the two
// functions cannot stand in for each other.
const char* patrolModeText(std::uint8_t mode)
{
    switch (mode) {
    case 0:
        return JC::AUTO;
    case 1:
        return JC::MANUAL;
    case 2:
        return JC::DISABLED_U;
    default:
        return "";
    }
}

const char* ccModeText(std::uint8_t mode)
{
    switch (mode) {
    case 0:
        return JC::DISABLED_U;
    case 1:
        return JC::SEQUENTIAL_U;
    case 2:
        return JC::CONCURRENT;
    default:
        return "";
    }
}

// Adds the "patrolRead" object only if the plain record can be read. The extended record is
// optional, and its failure does not remove the object.
void writePatrolRead(BKDocumentContext& context, bool extended, json::ObjectBuilder& schedule)
{
    Bytes plain(patrolreadprops::kSize, 0);
    Bytes ext(patrolreadprops::kExtSize, 0);
    if (context.access.getPatrolReadProperties(plain) != 0) {
        return;
    }
    ConstRecord p(plain.data(), plain.size());
    json::ObjectBuilder patrol = schedule.AddObject(JC::PATROL_READ);
    patrol.Add(JC::ITER_COMPLETED, json::Number(0));
    patrol.Add(JC::STATE, json::String(READY));
    const char* mode = patrolModeText(p.u8(patrolreadprops::kMode.offset));
    Timing timing{static_cast<std::uint32_t>(p.get(patrolreadprops::kStartTime)),
                  static_cast<std::uint32_t>(p.get(patrolreadprops::kInterval))};
    ConstRecord e(ext.data(), ext.size());
    if (extended && context.access.getPatrolReadPropertiesEXT(ext) == 0) {
        // The view is taken again after the read, from the buffer's current data and size.
        e = ConstRecord(ext.data(), ext.size());
        timing = {static_cast<std::uint32_t>(e.get(patrolreadprops::kExtStartTime)),
                  static_cast<std::uint32_t>(e.get(patrolreadprops::kExtInterval))};
    } else if (extended) {
        // Clears whatever the failed read may have left. The details below then come from zeros,
        // while timing keeps the values of the plain record.
        ext.assign(patrolreadprops::kExtSize, 0);
        e = ConstRecord(ext.data(), ext.size());
    }
    patrol.Add(JC::MODE, json::String(mode));
    // The same offsets serve both records, so the extended layout has to keep mode, concurrency
    // and SSD setting where the plain one has them.
    const ConstRecord& details = extended ? e : p;
    if (details.u8(patrolreadprops::kMode.offset) == patrolreadprops::kModeDisabled) {
        return;
    }
    patrol.Add(JC::MAX_CONCURRENCY, json::Number(details.u8(patrolreadprops::kMaxConcurrentDrives.offset)));
    patrol.Add(JC::IS_INCLUDE_SSD, json::Boolean(details.u8(patrolreadprops::kIncludeSsd.offset) == 1));
    patrol.Add(JC::INTERVAL, json::String(scheduleIntervalText(timing.interval)));
    patrol.Add(JC::START_TIME, json::String(utils::DateTime::getRFC3339Time(timing.startTime)));
}

// Differs from writePatrolRead on failure: the object is opened before the read, so an unreadable
// schedule still appears, with mode DISABLED.
void writeConsistencyCheck(BKDocumentContext& context, bool extended, json::ObjectBuilder& schedule)
{
    Bytes plain(ccscheduleprops::kSize, 0);
    Bytes ext(ccscheduleprops::kExtSize, 0);
    json::ObjectBuilder cc = schedule.AddObject(JC::KEY_CONSISTENCEY_CHECK);
    if (context.access.getCCScheduleProperties(plain) != 0) {
        cc.Add(JC::ITER_COMPLETED, json::Number(0));
        cc.Add(JC::MODE, json::String(JC::DISABLED_U));
        return;
    }
    ConstRecord p(plain.data(), plain.size());
    const char* mode = ccModeText(p.u8(ccscheduleprops::kMode.offset));
    Timing timing{static_cast<std::uint32_t>(p.get(ccscheduleprops::kStartTime)),
                  static_cast<std::uint32_t>(p.get(ccscheduleprops::kInterval))};
    if (extended) {
        if (context.access.getCCSchedulePropertiesEXT(ext) == 0) {
            ConstRecord e(ext.data(), ext.size());
            timing = {static_cast<std::uint32_t>(e.get(ccscheduleprops::kExtStartTime)),
                      static_cast<std::uint32_t>(e.get(ccscheduleprops::kExtInterval))};
        } else {
            // As for patrol read, the details become zeros and the timing stays that of the plain
            // record.
            ext.assign(ccscheduleprops::kExtSize, 0);
        }
    }
    cc.Add(JC::ITER_COMPLETED, json::Number(0));
    cc.Add(JC::MODE, json::String(mode));
    // For a disabled schedule the object ends after the mode, without concurrency, interval or
    // start time.
    ConstRecord details = extended ? ConstRecord(ext.data(), ext.size()) : p;
    if (details.u8(ccscheduleprops::kMode.offset) == ccscheduleprops::kModeDisabled) {
        return;
    }
    cc.Add(JC::MAX_CONCURRENCY, json::Number(details.u8(ccscheduleprops::kMaxConcurrentDrives.offset)));
    cc.Add(JC::INTERVAL, json::String(scheduleIntervalText(timing.interval)));
    cc.Add(JC::START_TIME, json::String(utils::DateTime::getRFC3339Time(timing.startTime)));
}

} // namespace

// Gives the interval as a word: 86400 is DAILY, 604800 is WEEKLY, and anything longer, such as
// 2592000 for 30 days, is MONTHLY. The comparisons with a day and a week are exact; a value such
// as 3600 falls through to HOURLY.
const char* scheduleIntervalText(std::uint32_t seconds)
{
    if (seconds == SECONDS_PER_DAY) {
        return DAILY;
    }
    if (seconds == SECONDS_PER_WEEK) {
        return WEEKLY;
    }
    if (seconds > SECONDS_PER_WEEK) {
        return MONTHLY;
    }
    return HOURLY;
}

// context.ctrlInfo must be filled before this call, since it decides whether the extended records
// are requested.
void writeSchedules(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    bool extended = context.ctrlInfo.flag(ctrlinfo::kAdapterOperations3SupportExtendedSchedules);
    json::ObjectBuilder schedule = properties.AddObject(JC::SCHEDULE);
    writePatrolRead(context, extended, schedule);
    writeConsistencyCheck(context, extended, schedule);
}

// Links that only a hardware controller has are left out for software RAID. The remaining ones are
// added without checking that the resource has any content.
void writeLinks(const BKDocumentContext& context, json::ObjectBuilder& value)
{
    LOG_FUNCTION_ENTRY();
    bool full = !context.softwareRaid;
    const std::string self = context.selfUri + "/";
    json::ObjectBuilder uris = value.AddObject(JC::URIS);
    // Member name and path segment are separate arguments because they can differ, as for the
    // events, whose link ends in the event history segment.
    auto link = [&](const char* member, const char* segment) {
        uris.Add(member, json::String(self + segment));
    };
    link(JC::PHYSICAL_DEVICES, JC::PHYSICAL_DEVICES);
    if (full) {
        link(JC::ENCLOSURES, JC::ENCLOSURES);
    }
    link(JC::DRIVE_GROUPS, JC::DRIVE_GROUPS);
    link(JC::VIRTUAL_DRIVES, JC::VIRTUAL_DRIVES);
    link(JC::FREE_SPACES, JC::FREE_SPACES);
    link(JC::CONFIGURATION, JC::CONFIGURATION);
    if (full) {
        link(JC::FOREIGN_CONFIGURATION, JC::FOREIGN_CONFIGURATION);
    }
    link(JC::SPARES, JC::SPARES);
    link(JC::EVENTS, JC::EVENT_HISTORY);
    if (full) {
        link(JC::CONNECTORS, JC::CONNECTORS);
        // A controller without an energy pack has no such resource to link.
        if (context.ctrlInfo.flag(ctrlinfo::kHwEnergyPack)) {
            link(JC::ENERGYPACK, JC::ENERGYPACK);
        }
        link(JC::ALARM, JC::ALARM);
        link(JC::PHYS, JC::PHYS);
    }
    link(JC::CONFIGURATION_SERVICE, JC::CONFIGURATION_SERVICE);
    link(JC::OPERATIONS, JC::OPERATIONS);
    if (full) {
        // These links start from the URI prefix and not from self. With prefix "/api" and server
        // id "1" this one is "/api/servers/1/clusters"; the constants bring their own slashes.
        uris.Add(JC::CLUSTER_OPT, json::String(context.uriPrefix + SERVERS + context.serverId + CLUSTERS));
    }
    uris.Add(JC::SYSTEM_DETAIL, json::String(context.uriPrefix + SERVERS + context.serverId));
    if (full) {
        link(JC::LANES, JC::LANES);
    }
}

} // namespace bk
} // namespace plugins
