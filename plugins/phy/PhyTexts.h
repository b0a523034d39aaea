#pragma once

// The texts of the PHY and connector plugin's codes. PHY link speeds and
// PCIe lane speeds are two code spaces with texts of their own; code 0 is
// "MAX" (no limit) for a PHY and "UNKNOWN" for a lane. Texts are compared
// exactly, case included.

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace phy {

// "1.5G", "3G", "6G", "12G"; "MAX" for 0 and any code without a text.
HUBREX_EXPORT std::string linkSpeedText(std::uint8_t code);
// The code of a link-speed text ("MAX" 0, "1.5G" 1, "3G" 2, "6G" 4, "12G" 8);
// false for any other text.
HUBREX_EXPORT bool linkSpeedCode(const std::string& text, std::uint8_t& code);
// Every link-speed text, in code order: "MAX", "1.5G", "3G", "6G", "12G".
HUBREX_EXPORT std::vector<std::string> linkSpeedTexts();
// The maximum link speeds a PHY may be limited to, from the controller's
// device-interface bits (CtrlInfo deviceInterface); always ending in "MAX".
HUBREX_EXPORT std::vector<std::string> allowedLinkSpeeds(std::uint8_t deviceInterface);

// "UNKNOWN" 0, "2.5GT" 1, "5GT" 2, "8GT" 4, "16GT" 8; false for any other code.
HUBREX_EXPORT bool laneSpeedText(std::uint8_t code, std::string& text);
// The code of a lane speed a lane may be set to: "2.5GT", "5GT" or "8GT";
// false for any other text, "UNKNOWN" and "16GT" included.
HUBREX_EXPORT bool settableLaneSpeedCode(const std::string& text, std::uint8_t& code);
// The lane speeds the LANE-SPEED operation offers: "2.5GT", "5GT", "8GT".
HUBREX_EXPORT std::vector<std::string> settableLaneSpeeds();

// Connector location: 0 "UnKnown", 2 "INTERNAL", 3 "EXTERNAL", else "RESERVED".
HUBREX_EXPORT std::string connectorLocationText(std::uint8_t location);
// Mux mode: 1 "INTERNAL", 2 "EXTERNAL", 3 "AUTO", else "NONE".
HUBREX_EXPORT std::string muxModeText(std::uint8_t mode);

} // namespace phy
} // namespace plugins
