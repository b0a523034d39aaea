// The texts of the GX3 controller document's interfaces and generation.

#include "plugins/family/common/GX3FirmwareSection.h"
#include "plugins/family/common/GX3IdentitySection.h"

#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plugins::gx3;

// Building a std::string from a null pointer is undefined, so null gets a visible marker that also
// keeps it apart from an empty text.
std::string textOrNone(const char* text)
{
    return text != nullptr ? text : "(none)";
}

TEST(GX3Texts, HostInterfaceIsTheLowestSetFlag)
{
    // With several bits set the lowest one wins: 0x12 holds bits 1 and 4 and gives the "PCIe" of
    // bit 1. Bits 5 to 7 have no text, so 0x20 and 0xE0 give null.
    const std::vector<std::pair<std::uint8_t, std::string>> cases = {
        {0x00, "(none)"}, {0x01, "PCI-X"}, {0x02, "PCIe"},  {0x04, "iSCSI"},  {0x08, "SAS-3G"},
        {0x10, "SRIOV"},  {0x12, "PCIe"},  {0x1F, "PCI-X"}, {0x20, "(none)"}, {0xE0, "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOrNone(hostInterfaceText(c.first)), c.second) << "flags " << int(c.first);
    }
}

TEST(GX3Texts, LaneCodesNameOnlyTheirOwnCodes)
{
    // Codes are compared as whole values, not as flags: 3 is not read as 1 and 2 together. Code 0
    // has a text of its own, unlike the unlisted codes, which give null.
    const std::vector<std::pair<std::uint8_t, std::string>> cases = {
        {0, "UNKNOWN"}, {1, "2.5GT"}, {2, "5GT"},    {3, "(none)"},  {4, "8GT"},
        {6, "(none)"},  {8, "16GT"},  {9, "(none)"}, {16, "(none)"}, {255, "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOrNone(laneCodeText(c.first)), c.second) << "code " << int(c.first);
    }
}

TEST(GX3Texts, DeviceInterfaceAppendsSpeedsAndKeepsTheLastType)
{
    struct Case {
        std::uint8_t flags;
        std::uint8_t type;
        std::string expectedType;
        std::string expectedSpeed;
    };
    // Speeds are appended from the lowest bit up, and each set bit overwrites the type. So 0x50,
    // bits 4 and 6, gives "6G" + "6G" with the SATA of bit 6. The type argument counts when no
    // named bit is set: 0 gives GEN1, 1 and 7 give GEN2.
    const std::vector<Case> cases = {
        {0x00, 0, "GEN1", ""},     {0x00, 7, "GEN2", ""},     {0x01, 0, "SPI", "spi"},
        {0x02, 0, "SAS", "3G"},    {0x04, 0, "SATA", "1.5G"}, {0x08, 0, "SATA", "3G"},
        {0x10, 0, "SAS", "6G"},    {0x20, 0, "SAS", "12G"},   {0x40, 0, "SATA", "6G"},
        {0x50, 1, "SATA", "6G6G"}, {0x30, 0, "SAS", "6G12G"}, {0x7F, 0, "SATA", "spi3G1.5G3G6G12G6G"},
        {0x80, 1, "GEN2", ""}, // bit 7 names nothing
    };
    for (const Case& c : cases) {
        DeviceInterface d = deviceInterfaceOf(c.flags, c.type);
        EXPECT_EQ(d.type, c.expectedType) << "flags " << int(c.flags);
        EXPECT_EQ(d.speed, c.expectedSpeed) << "flags " << int(c.flags);
    }
}

TEST(GX3Texts, SubTypeIsGX3OnlyForMaxLogicalDrivesTwo)
{
    const std::vector<std::pair<std::uint8_t, std::string>> cases = {
        {0, "ZQ"}, {1, "ZQ"}, {2, "GX3"}, {3, "ZQ"}, {64, "ZQ"}, {255, "ZQ"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        // The byte is matched exactly against 2; larger values such as 64 do not count as a newer
        // GX3.
        info[0x53F] = c.first;
        EXPECT_EQ(subTypeText(drovex::ConstRecord(info.data(), info.size())), c.second) << int(c.first);
    }
}

} // namespace

namespace {

// The names of the hardware of `hwPresent`, joined by commas.
std::string hardwarePresent(std::uint32_t hwPresent)
{
    json::Array names;
    {
        // The inner scope ends the builder before the names are read.
        json::ArrayBuilder builder(names);
        plugins::gx3::writeHardwarePresent(hwPresent, false, builder);
    }
    std::string text;
    for (const json::UnknownElement& name : names) {
        text += (text.empty() ? "" : ",") + static_cast<const json::String&>(name).Value();
    }
    return text;
}

TEST(GX3Texts, HardwarePresentNamesInTheDocumentOrder)
{
    // The document order is not the bit order: powerMonitor is bit 13 but comes seventh. 0x3CFF
    // sets bits 0 to 7 and 10 to 13, twelve bits for twelve names. Bits 14 and up add nothing.
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0, ""},
        {0x3, "alarm,energypack"},
        {0x3CFF,
         "alarm,energypack,expander,FLASH,memory,nvram,powerMonitor,SSM,tempSensor,ROC-TEMPSENSOR,tPM,uart"},
        {0x300, ""}, // bits 8 and 9 name nothing
        {0xFFFFC000, ""},
        {1u << 13, "powerMonitor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hardwarePresent(c.first), c.second) << std::hex << c.first;
    }
}

} // namespace
