// The texts of the PHY and connector plugin: the two speed code spaces, the
// speeds a PHY may be limited to, and connector locations and mux modes.
#include "plugins/phy/PhyTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace plugins::phy;
using Speeds = std::vector<std::string>;

// The fastest interface bit decides the whole list, and slower bits add nothing: 0x7F gives the
// same list as 0x20 alone, and 0x04 | 0x02 the same as 0x02. With bit 5 set the list starts at 3G,
// so 1.5G is dropped. Bit 0 brings no speed of its own, and MAX closes each list.
TEST(PhyTexts, AllowedLinkSpeedsFollowTheDeviceInterfaceBits)
{
    // Bits: 0 spi, 1 sas_3G, 2 sata_1_5G, 3 sata_3G, 4 sas_6G, 5 sas_12G, 6 sata_6G.
    const struct {
        std::uint8_t bits;
        Speeds expected;
    } cases[] = {
        {0x00, {"MAX"}},
        {0x01, {"MAX"}},
        {0x20, {"3G", "6G", "12G", "MAX"}},
        {0x7F, {"3G", "6G", "12G", "MAX"}},
        {0x40, {"1.5G", "3G", "6G", "MAX"}},
        {0x10, {"1.5G", "3G", "6G", "MAX"}},
        {0x02, {"1.5G", "3G", "MAX"}},
        {0x08, {"1.5G", "3G", "MAX"}},
        {0x04, {"1.5G", "MAX"}},
        {0x04 | 0x02, {"1.5G", "3G", "MAX"}},
    };
    for (const auto& c : cases) {
        // The cast makes a failing row print its bits as a number; a std::uint8_t would be
        // streamed as a character.
        EXPECT_EQ(c.expected, allowedLinkSpeeds(c.bits)) << int(c.bits);
    }
}

// One code means different speeds in the two spaces: 4 is 6G for a link and 8GT for a lane. They
// also differ on codes without a speed, such as 3: the link text falls back to MAX, while the lane
// lookup returns false.
TEST(PhyTexts, LinkAndLaneSpeedsAreTwoCodeSpaces)
{
    const struct {
        std::uint8_t code;
        const char* link;
        const char* lane; // nullptr: no text
    } cases[] = {
        {0, "MAX", "UNKNOWN"}, {1, "1.5G", "2.5GT"}, {2, "3G", "5GT"},     {3, "MAX", nullptr},
        {4, "6G", "8GT"},      {8, "12G", "16GT"},   {16, "MAX", nullptr}, {255, "MAX", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.link, linkSpeedText(c.code)) << int(c.code);
        // The preset text shows that a refused code leaves the caller's string alone.
        std::string lane = "untouched";
        EXPECT_EQ(c.lane != nullptr, laneSpeedText(c.code, lane)) << int(c.code);
        EXPECT_EQ(c.lane != nullptr ? c.lane : "untouched", lane) << int(c.code);
    }
}

// Texts must match exactly, including case and blanks. 16GT is refused although lane code 8 reads
// as 16GT, because the settable lane speeds end at 8GT.
TEST(PhyTexts, AcceptedAndRefusedSpeedTexts)
{
    const struct {
        const char* text;
        int linkCode; // -1: refused
        int laneCode; // -1: refused
    } cases[] = {
        {"MAX", 0, -1},   {"1.5G", 1, -1},  {"3G", 2, -1},    {"6G", 4, -1},    {"12G", 8, -1},
        {"12g", -1, -1},  {"max", -1, -1},  {"", -1, -1},     {" 6G", -1, -1},  {"24G", -1, -1},
        {"2.5GT", -1, 1}, {"5GT", -1, 2},   {"8GT", -1, 4},   {"16GT", -1, -1}, {"UNKNOWN", -1, -1},
        {"8gt", -1, -1},  {"8GT ", -1, -1}, {"2.5G", -1, -1},
    };
    for (const auto& c : cases) {
        std::uint8_t code = 99;
        EXPECT_EQ(c.linkCode >= 0, linkSpeedCode(c.text, code)) << c.text;
        if (c.linkCode >= 0) {
            EXPECT_EQ(c.linkCode, code) << c.text;
        }
        // Reset, so that a code left by the link lookup cannot pass for the lane result.
        code = 99;
        EXPECT_EQ(c.laneCode >= 0, settableLaneSpeedCode(c.text, code)) << c.text;
        if (c.laneCode >= 0) {
            EXPECT_EQ(c.laneCode, code) << c.text;
        }
    }
    EXPECT_EQ((Speeds{"2.5GT", "5GT", "8GT"}), settableLaneSpeeds());
}

// Codes outside the tables still get a text: a location above 3 reads RESERVED, like code 1, and a
// mux mode above 3 reads NONE, like code 0.
TEST(PhyTexts, ConnectorLocationsAndMuxModes)
{
    const std::pair<std::uint8_t, const char*> locations[] = {{0, "UnKnown"},  {1, "RESERVED"},
                                                              {2, "INTERNAL"}, {3, "EXTERNAL"},
                                                              {4, "RESERVED"}, {255, "RESERVED"}};
    for (const auto& l : locations) {
        EXPECT_EQ(l.second, connectorLocationText(l.first)) << int(l.first);
    }
    const std::pair<std::uint8_t, const char*> modes[] = {
        {0, "NONE"}, {1, "INTERNAL"}, {2, "EXTERNAL"}, {3, "AUTO"}, {4, "NONE"}, {9, "NONE"}, {255, "NONE"}};
    for (const auto& m : modes) {
        EXPECT_EQ(m.second, muxModeText(m.first)) << int(m.first);
    }
}

} // namespace
