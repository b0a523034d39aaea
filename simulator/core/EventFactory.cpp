/*
 * Builds event records for a controller. The helpers for controller, drive and virtual-drive
 * events return an EventSpec, the more specific ones starting from a general one and changing a
 * few fields. makeEventDetail() then lays the spec out as a fixed-size record, adding the caller's
 * sequence number and, unless the spec brings its own, the controller's time. Nothing here changes
 * the controller or queues the event.
 */
#include "simulator/core/EventFactory.h"

#include "simulator/core/EventDriveArgument.h"

#include "controllerlib/RecordAccess.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace drovexsim {

namespace {
constexpr std::int64_t kY2kEpoch = 946684800; // 2000-01-01 00:00:00 UTC
}

std::uint32_t controllerSeconds(const Controller& c)
{
    // A pinned clock ignores clockOffset. A pinned time of 946684860 gives 60, and a time before
    // 2000 gives 0 instead of wrapping to a huge unsigned value.
    std::int64_t now =
        (c.clockPinned ? c.pinnedTime : static_cast<std::int64_t>(std::time(nullptr)) + c.clockOffset) -
        kY2kEpoch;
    return now < 0 ? 0 : static_cast<std::uint32_t>(now);
}

drovex::EventDetail makeEventDetail(const Controller& c, const EventSpec& spec, std::uint32_t sequence)
{
    drovex::EventDetail d;
    std::memset(&d, 0, sizeof(d));
    d.sequence = sequence;
    d.timeStamp = spec.timeStamp ? *spec.timeStamp : controllerSeconds(c);
    d.code = spec.code;
    d.locale = spec.locale;
    d.eventClass = spec.eventClass;
    d.argKind = spec.argKind;
    drovex::MutableRecord args(d.args, sizeof(d.args));
    if (!spec.args.empty()) {
        // Raw argument bytes take the place of id, word4, word8 and the drive lookup, and bytes
        // beyond the field are cut off.
        args.setBytes(0, spec.args.data(), std::min(spec.args.size(), sizeof(d.args)));
    } else {
        args.setU16(drovex::eventargs::kId, spec.id);
        args.setU32(drovex::eventargs::kPrevState, spec.word4);
        args.setU32(drovex::eventargs::kNewState, spec.word8);
        // The kind is tested as well because pdStateEvent() and pdProgressEvent() change argKind
        // after pdEvent() has set driveFromModel.
        if (spec.driveFromModel && startsWithDriveArgument(spec.argKind)) {
            fillDriveArgument(c, spec.id, args);
        }
    }
    drovex::MutableRecord(d.description, sizeof(d.description))
        .setText(0, sizeof(d.description), spec.description);
    return d;
}

EventSpec controllerEvent(std::uint32_t code, const std::string& description, std::int8_t eventClass)
{
    EventSpec s;
    s.code = code;
    s.eventClass = eventClass;
    s.locale = drovex::kLocaleController;
    s.description = description;
    return s;
}

EventSpec loggedEvent()
{
    return controllerEvent(303, "Controller properties changed");
}

EventSpec configEvent(std::uint32_t code, const std::string& description)
{
    EventSpec s = controllerEvent(code, description);
    s.locale = drovex::kLocaleConfiguration;
    return s;
}

// The event code is a constant at each call, the device id the drive's.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
EventSpec pdEvent(std::uint32_t code, std::uint16_t deviceId, const std::string& description,
                  std::int8_t eventClass)
{
    EventSpec s;
    s.code = code;
    s.eventClass = eventClass;
    s.locale = drovex::kLocalePd;
    s.argKind = drovex::kArgPd;
    s.id = deviceId;
    s.driveFromModel = true;
    s.description = description;
    return s;
}

// The device id and the two states: the states constants at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
EventSpec pdStateEvent(std::uint16_t deviceId, std::uint16_t previous, std::uint16_t next)
{
    EventSpec s = pdEvent(114, deviceId, "State change on PD " + std::to_string(deviceId));
    s.argKind = drovex::kArgPdState;
    // makeEventDetail() writes word4 at kPrevState and word8 at kNewState, so swapping these two
    // would report the change backwards.
    s.word4 = previous;
    s.word8 = next;
    return s;
}

EventSpec pdProgressEvent(std::uint32_t code, std::uint16_t deviceId, const Operation& op,
                          const std::string& description)
{
    EventSpec s = pdEvent(code, deviceId, description, -1);
    s.argKind = drovex::kArgPdProgress;
    // The word that holds the previous state in a state event carries the operation's word here.
    s.word4 = op.word();
    return s;
}

// The event code is a constant at each call, the target id the drive's.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
EventSpec ldEvent(std::uint32_t code, std::uint8_t targetId, const std::string& description,
                  std::int8_t eventClass)
{
    // driveFromModel is not set here: the id is a target id, and looking it up as a device id
    // could pick an unrelated drive's slot.
    EventSpec s;
    s.code = code;
    s.eventClass = eventClass;
    s.locale = drovex::kLocaleLd;
    s.argKind = drovex::kArgLd;
    s.id = targetId;
    s.description = description;
    return s;
}

EventSpec ldProgressEvent(std::uint32_t code, std::uint8_t targetId, const Operation& op,
                          const std::string& description)
{
    EventSpec s = ldEvent(code, targetId, description, -1);
    s.argKind = drovex::kArgLdProgress;
    s.word4 = op.word();
    return s;
}

} // namespace drovexsim
