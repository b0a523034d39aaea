#pragma once

// The schedule members of a SCHEDULE request ("mode", "maxConcurrency",
// "isIncludeSSD", "interval", "startTime", "excludeVirtualDrives") applied
// to the patrol-read or consistency-check properties record read from the
// controller. Only the fields a member names change; every other byte keeps
// what the controller reported. A false result refuses the request (400
// {5002}) before anything is written.
//
// A member of another JSON type than its own reads as its empty value: the
// empty text, 0 or false; an "excludeVirtualDrives" that is no array is
// refused (only [] clears the exclusions).

#include "controllerlib/RecordAccess.h"

#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace ctrlops {

// Where a record form keeps the fields a schedule changes.
struct ScheduleRecordForm {
    bool extended;
    std::size_t size;
    drovex::Field startTime;
    drovex::Field interval;
    std::size_t maxExcludedIds; // what the form's list or map (with its count byte) holds
};

// By CtrlInfo adapterOperations3 bit 5: the 120-byte extended records, else
// the 208-byte (patrol read) or 168-byte (consistency check) standard ones.
HUBREX_EXPORT ScheduleRecordForm patrolReadForm(bool extended);
HUBREX_EXPORT ScheduleRecordForm consistencyCheckForm(bool extended);

// The number of a mode or interval text (one map for both, compared exactly):
// AUTO 0, MANUAL 1, DISABLED 2, SEQUENTIAL 1, CONCURRENT 2, HOURLY 3600,
// DAILY 86400, WEEKLY 604800, MONTHLY 2592000, CONTINUOUSLY -1; any other -2.
constexpr std::int64_t UNKNOWN_SCHEDULE_TEXT = -2;
HUBREX_EXPORT std::int64_t scheduleModeValue(const std::string& text);

// "maxConcurrency": a whole number of drives from 1 to 255 (the record's
// byte). False for anything else (another kind, a fraction, 0, a negative
// or a larger number), which is never cut or wrapped into the byte.
HUBREX_EXPORT bool concurrencyByte(const json::UnknownElement& member, std::uint8_t& value);

// "startTime": a local date and time as seconds after the controller's time
// base (2000-01-01 local time), low 32 bits. False for a text the date
// parser cannot read or a time the C library cannot represent.
HUBREX_EXPORT bool controllerStartTime(const json::UnknownElement& member, std::uint32_t& seconds);

// The server and controller of the request, whose virtual drives alone its
// URIs may name.
struct OwnController {
    std::string serverId; // as the request path names it
    std::uint32_t controllerId = 0;
};

// The target ids of virtual-drive URIs, each the whole URI of a virtual
// drive of `own` under the configured prefix (support::readOwnElementUri).
// False for an element that is no text, a URI of another form, server or
// controller, or an id above 255.
HUBREX_EXPORT bool virtualDriveTargetIds(const json::Array& uris, const OwnController& own,
                                         std::vector<std::uint8_t>& ids);

// SCHEDULE of the patrol read; `startImmediately` receives that member.
HUBREX_EXPORT bool applyPatrolReadSchedule(const json::Object& parameters, const OwnController& own,
                                           const ScheduleRecordForm& form, std::vector<std::uint8_t>& record,
                                           bool& startImmediately);

// SCHEDULE of the consistency check.
HUBREX_EXPORT bool applyConsistencyCheckSchedule(const json::Object& parameters, const OwnController& own,
                                                 const ScheduleRecordForm& form,
                                                 std::vector<std::uint8_t>& record);

} // namespace ctrlops
} // namespace plugins
