#pragma once

// The texts of a controller's personality, behaviour option and SMART
// reporting mode, and the behaviour record's SMART field:
//
//   personality   1 "RAID", 2 "HBA", 4 "SDS", 8 "JBOD", any other "NONE"
//   option        0 "NONE", 1 "Single SSC R0", 2 "RAID-0", 3 "SSC and non-SSC RO",
//                 4 "Single R0 with all PDs", 5 "EPD", 6 "JBOD", above 6 "NONE"
//   SMART mode    0 "DEFAULT", 1 "DISABLED", 2 "UNIT-ATTENTION", 3 "RECOVERED-ERROR"
//
// Texts are compared whole and with their case.

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace ctrlops {

constexpr std::uint16_t UNKNOWN_BEHAVIOR_OPTION = 0xFFFF;

HUBREX_EXPORT std::string personalityText(std::uint8_t code);
HUBREX_EXPORT std::string behaviorOptionText(std::uint16_t code);
// Bits 5-6 of the record's EPDParams word (byte 8) as text.
HUBREX_EXPORT std::string smartModeText(const std::vector<std::uint8_t>& behaviorRecord);
// 0 for a text that is no SMART mode.
HUBREX_EXPORT int smartModeValue(const std::string& text);
// One of the seven option texts ("NONE" included).
HUBREX_EXPORT bool isBehaviorOptionText(const std::string& text);
// UNKNOWN_BEHAVIOR_OPTION for any other text.
HUBREX_EXPORT std::uint16_t behaviorOptionValue(const std::string& text);

} // namespace ctrlops
} // namespace plugins
