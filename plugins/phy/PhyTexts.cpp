/*
 * Turns the one-byte codes of link speeds, lane speeds, connector locations and mux modes into
 * JSON texts and, for the two speeds, texts back into codes. The speed lookups walk two static
 * tables, so a new row reaches both directions of link speed at once. The lists in
 * allowedLinkSpeeds and settableLaneSpeeds are written out by hand and need their own edit. An
 * unknown link speed, location or mode falls back to a fixed text, while an unknown lane speed is
 * reported by the return value.
 */
#include "plugins/phy/PhyTexts.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/SasTopology.h"

#include <utility>

namespace plugins {
namespace phy {

using constants::JsonConstants;

namespace {

// Each row holds the address of the text constant, which is read at lookup time. The row order is
// the order linkSpeedTexts returns.
const std::pair<std::uint8_t, const char* const*> LINK_SPEEDS[] = {
    {drovex::kLinkSpeedNoLimit, &JsonConstants::LINK_SPEED_MAX},
    {drovex::kLinkSpeed1_5G, &JsonConstants::LINK_SPEED_1_5G},
    {drovex::kLinkSpeed3G, &JsonConstants::LINK_SPEED_3G},
    {drovex::kLinkSpeed6G, &JsonConstants::LINK_SPEED_6G},
    {drovex::kLinkSpeed12G, &JsonConstants::LINK_SPEED_12G},
};

const std::pair<std::uint8_t, const char* const*> LANE_SPEEDS[] = {
    {drovex::kLaneSpeedUnknown, &JsonConstants::TYPE_UNKNOWN},
    {drovex::kLaneSpeed2_5GT, &JsonConstants::TYPE_2_5_GT},
    {drovex::kLaneSpeed5GT, &JsonConstants::TYPE_5_GT},
    {drovex::kLaneSpeed8GT, &JsonConstants::TYPE_8_GT},
    {drovex::kLaneSpeed16GT, &JsonConstants::TYPE_16_GT},
};

bool deviceInterfaceBit(std::uint8_t deviceInterface, drovex::BitField bit)
{
    // The pair's first member is the bit position: with position 2, 0x04 >> 2 leaves 1 and the
    // result is true.
    return ((deviceInterface >> bit.first) & 1u) != 0;
}

} // namespace

std::string linkSpeedText(std::uint8_t code)
{
    for (const auto& speed : LINK_SPEEDS) {
        if (speed.first == code) {
            return *speed.second;
        }
    }
    // An unlisted code such as 3 reads as "MAX", and linkSpeedCode turns that text into 0, so such
    // a code does not survive a round trip.
    return JsonConstants::LINK_SPEED_MAX;
}

bool linkSpeedCode(const std::string& text, std::uint8_t& code)
{
    for (const auto& speed : LINK_SPEEDS) {
        if (text == *speed.second) {
            // Written on a match alone; on false the caller's value stays as it was.
            code = speed.first;
            return true;
        }
    }
    return false;
}

std::vector<std::string> linkSpeedTexts()
{
    std::vector<std::string> texts;
    for (const auto& speed : LINK_SPEEDS) {
        texts.emplace_back(*speed.second);
    }
    return texts;
}

std::vector<std::string> allowedLinkSpeeds(std::uint8_t deviceInterface)
{
    namespace c = drovex::ctrlinfo;
    std::vector<std::string> speeds;
    // The fastest interface is tested first because several bits may be set and the first hit
    // decides. With the 12G and a 6G bit both set, the list starts at "3G" and leaves out "1.5G".
    if (deviceInterfaceBit(deviceInterface, c::kDeviceInterfaceSas12G)) {
        speeds = {JsonConstants::LINK_SPEED_3G, JsonConstants::LINK_SPEED_6G, JsonConstants::LINK_SPEED_12G};
    } else if (deviceInterfaceBit(deviceInterface, c::kDeviceInterfaceSas6G) ||
               deviceInterfaceBit(deviceInterface, c::kDeviceInterfaceSata6G)) {
        speeds = {JsonConstants::LINK_SPEED_1_5G, JsonConstants::LINK_SPEED_3G, JsonConstants::LINK_SPEED_6G};
    } else if (deviceInterfaceBit(deviceInterface, c::kDeviceInterfaceSas3G) ||
               deviceInterfaceBit(deviceInterface, c::kDeviceInterfaceSata3G)) {
        speeds = {JsonConstants::LINK_SPEED_1_5G, JsonConstants::LINK_SPEED_3G};
    } else if (deviceInterfaceBit(deviceInterface, c::kDeviceInterfaceSata15G)) {
        speeds = {JsonConstants::LINK_SPEED_1_5G};
    }
    // Outside the chain, so a controller with none of these bits still gets a list of one entry.
    speeds.push_back(JsonConstants::LINK_SPEED_MAX);
    return speeds;
}

bool laneSpeedText(std::uint8_t code, std::string& text)
{
    for (const auto& speed : LANE_SPEEDS) {
        if (speed.first == code) {
            text = *speed.second;
            return true;
        }
    }
    return false;
}

bool settableLaneSpeedCode(const std::string& text, std::uint8_t& code)
{
    // The settable list filters before the table is searched; without it "16GT", which has a row,
    // would yield code 8.
    for (const std::string& settable : settableLaneSpeeds()) {
        if (text == settable) {
            for (const auto& speed : LANE_SPEEDS) {
                if (text == *speed.second) {
                    code = speed.first;
                    return true;
                }
            }
        }
    }
    return false;
}

std::vector<std::string> settableLaneSpeeds()
{
    // laneSpeedBody takes its accepted values from here too, which keeps the body check and
    // settableLaneSpeedCode in step.
    return {JsonConstants::TYPE_2_5_GT, JsonConstants::TYPE_5_GT, JsonConstants::TYPE_8_GT};
}

std::string connectorLocationText(std::uint8_t location)
{
    switch (location) {
    case drovex::sasconnectors::kLocationUnknown:
        return JsonConstants::UNKNOWN;
    case drovex::sasconnectors::kLocationInternal:
        return JsonConstants::INTERNAL;
    case drovex::sasconnectors::kLocationExternal:
        return JsonConstants::EXTERNAL;
    // Code 1 lands here as well as everything above 3.
    default:
        return JsonConstants::RESERVED;
    }
}

std::string muxModeText(std::uint8_t mode)
{
    switch (mode) {
    case drovex::muxlist::kModeInternal:
        return JsonConstants::INTERNAL;
    case drovex::muxlist::kModeExternal:
        return JsonConstants::EXTERNAL;
    case drovex::muxlist::kModeAuto:
        return JsonConstants::AUTO;
    default:
        return JsonConstants::NONE;
    }
}

} // namespace phy
} // namespace plugins
