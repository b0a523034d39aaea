#pragma once

// The patrol-read and consistency-check properties records of a controller,
// kept in the one form the controller announces (CtrlInfo adapterOperations3
// bit 5, as the controller answers it, field overrides included): the
// extended form begins with the 120-byte extended layout and carries start
// time and interval at the standard offsets too, so that a read of any
// length begins with the controller's own record.

#include "simulator/core/CommandTable.h"
#include "simulator/core/Request.h"

#include <cstdint>

namespace drovexsim {

enum class ScheduleRecord { PatrolRead, ConsistencyCheck };

// A write of the record (mailbox byte 0: 1 extended with 120 bytes, 0
// standard with the full record). A write in the form the controller does
// not announce, or of another length, answers 3; a stored record raises
// 304 (patrol read) or 305 (consistency check).
std::uint16_t storeScheduleRecord(Context& ctx, const Request& req, ScheduleRecord kind);

// Whether the controller announces the extended records.
bool announcesExtendedSchedules(Context& ctx);

} // namespace drovexsim
