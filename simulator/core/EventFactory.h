#pragma once

// Builds controller event details (the 256-byte records of the event log)
// from a short description of the event.

#include "simulator/core/Model.h"

#include "controllerlib/EventRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drovexsim {

struct EventSpec {
    std::uint32_t code = 0;
    std::int8_t eventClass = 0; // 0 information, 1 warning, 2 critical, -1 progress
    std::uint16_t locale = drovex::kLocaleController;
    std::uint8_t argKind = drovex::kArgNone;
    std::uint16_t id = 0;           // U+0: device id or target id
    std::uint32_t word4 = 0;        // U+4: progress word or previous state
    std::uint32_t word8 = 0;        // U+8: new state
    std::vector<std::uint8_t> args; // when given: the whole argument area, in place of id and words
    std::string description;
    // When given, in place of the controller clock: seconds since 2000, or
    // 0xFF000000 | seconds since the controller started.
    std::optional<std::uint32_t> timeStamp;
    // The drive events the simulator raises itself: the drive argument at U+0
    // gets the drive's enclosure index and slot from the model.
    bool driveFromModel = false;
};

// Seconds since 2000-01-01 00:00 on the controller's clock.
std::uint32_t controllerSeconds(const Controller& c);

drovex::EventDetail makeEventDetail(const Controller& c, const EventSpec& spec, std::uint32_t sequence);

// Common shapes of events.
// The filler of a generated event log (a controller event of code 303).
EventSpec loggedEvent();
EventSpec controllerEvent(std::uint32_t code, const std::string& description, std::int8_t eventClass = 0);
EventSpec configEvent(std::uint32_t code, const std::string& description);
EventSpec pdEvent(std::uint32_t code, std::uint16_t deviceId, const std::string& description,
                  std::int8_t eventClass = 0);
EventSpec pdStateEvent(std::uint16_t deviceId, std::uint16_t previous, std::uint16_t next);
EventSpec pdProgressEvent(std::uint32_t code, std::uint16_t deviceId, const Operation& op,
                          const std::string& description);
EventSpec ldEvent(std::uint32_t code, std::uint8_t targetId, const std::string& description,
                  std::int8_t eventClass = 0);
EventSpec ldProgressEvent(std::uint32_t code, std::uint8_t targetId, const Operation& op,
                          const std::string& description);

} // namespace drovexsim
