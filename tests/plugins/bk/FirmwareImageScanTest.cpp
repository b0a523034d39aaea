// Firmware image files built by hand from the documented offsets: the
// signature scan and the walk over the component headers.
#include "plugins/family/bk/FirmwareImageScan.h"
#include "plugins/family/bk/ControllerPluginBK.h"
#include "plugins/support/FirmwareFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Image = std::vector<std::uint8_t>;
using plugins::bk::applicationVersionOf;
using plugins::bk::imageHasSignature;

void putU32(Image& image, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void putText(Image& image, std::size_t at, const std::string& text)
{
    std::memcpy(image.data() + at, text.data(), text.size());
}

void putSignature(Image& image, std::size_t at)
{
    std::size_t count = 0;
    const char* const* words = plugins::support::imageSignatureWords(count);
    putText(image, at, std::string(words[0], 4));
}

// A component header at `at`: name at 0x10, length at 0x18, version offset
// at 0x1C, variant at 0x2C, the version text at the version offset.
void putComponent(Image& image, std::size_t at, const std::string& name, std::uint32_t length,
                  std::uint32_t versionOffset, std::uint32_t variant, const std::string& version)
{
    putText(image, at + 0x10, name);
    putU32(image, at + 0x18, length);
    putU32(image, at + 0x1C, versionOffset);
    putU32(image, at + 0x2C, variant);
    if (!version.empty()) {
        putText(image, at + versionOffset, version);
    }
}

std::string versionOf(const Image& image, bool variantFlag, const std::string& start = "")
{
    std::string version = start;
    applicationVersionOf(image.data(), image.size(), variantFlag, version);
    return version;
}

TEST(ImageSignature, EverySignatureWordIsKnownAndOthersAreNot)
{
    std::size_t count = 0;
    const char* const* words = plugins::support::imageSignatureWords(count);
    EXPECT_EQ(19u, count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t word = 0;
        std::memcpy(&word, words[i], 4);
        EXPECT_TRUE(plugins::ControllerPluginBK::isValidImageSignature(word)) << words[i];
    }
    EXPECT_FALSE(plugins::ControllerPluginBK::isValidImageSignature(0));
    EXPECT_FALSE(plugins::ControllerPluginBK::isValidImageSignature(0x41414141));
}

TEST(ImageSignature, OnlyPositionsWhollyInsideTheImageAreRead)
{
    EXPECT_FALSE(imageHasSignature(nullptr, 0));
    Image empty;
    EXPECT_FALSE(imageHasSignature(empty.data(), empty.size()));

    // The word at block offset 0x20 of a short second block, its last byte the image's last.
    Image shortBlock(0x20000 + 0x24, 0);
    putSignature(shortBlock, 0x20020);
    EXPECT_TRUE(imageHasSignature(shortBlock.data(), shortBlock.size()));
    Image cut(shortBlock.begin(), shortBlock.end() - 1);
    EXPECT_FALSE(imageHasSignature(cut.data(), cut.size()));

    // 0x30000 bytes: the second block's 0x1FF80 lies past the end.
    Image image(0x30000, 0);
    putSignature(image, 0x20020);
    EXPECT_TRUE(plugins::ControllerPluginBK::isValidImageFile(image.data(), image.size()));
    Image elsewhere(0x30000, 0);
    putSignature(elsewhere, 0x20010);
    EXPECT_FALSE(imageHasSignature(elsewhere.data(), elsewhere.size()));
    Image lastPosition(0x20000, 0);
    putSignature(lastPosition, 0x1FF80);
    EXPECT_TRUE(imageHasSignature(lastPosition.data(), lastPosition.size()));
}

TEST(ComponentWalk, TheLastAppOfTheControllersVariantWins)
{
    Image image(0x300, 0);
    putComponent(image, 0x000, "BIOS", 0x100, 0x40, 0, "9.9.9");
    putComponent(image, 0x100, "APP", 0x100, 0x40, 0, "51.1.0-100");
    putComponent(image, 0x200, " APP ", 0x100, 0x40, 1, "51.1.0-200");
    EXPECT_EQ("51.1.0-100", versionOf(image, false));
    EXPECT_EQ("51.1.0-200", versionOf(image, true));
}

TEST(ComponentWalk, StopsAtHeadersItCannotTrust)
{
    // A length of 0: the first header is read, the walk ends.
    Image zero(0x200, 0);
    putComponent(zero, 0, "APP", 0, 0x40, 0, "1.0");
    putComponent(zero, 0x100, "APP", 0x100, 0x40, 0, "2.0");
    EXPECT_EQ("1.0", versionOf(zero, false));

    // A length past the end: no header is looked for there.
    Image pastEnd(0x100, 0);
    putComponent(pastEnd, 0, "APP", 0x1000, 0x40, 0, "3.0");
    EXPECT_EQ("3.0", versionOf(pastEnd, false));

    // A header whose fields reach past the end is not read.
    Image truncated(0x2F, 0);
    putText(truncated, 0x10, "APP");
    EXPECT_EQ("kept", versionOf(truncated, false, "kept"));

    // A next header that does not lie wholly inside the image.
    Image tail(0x120, 0);
    putComponent(tail, 0, "APP", 0x100, 0x40, 0, "4.0");
    putText(tail, 0x110, "APP");
    EXPECT_EQ("4.0", versionOf(tail, false));
}

TEST(ComponentWalk, VersionsStayInsideTheImageAndTheirBuffer)
{
    // A version offset past the end is ignored; the version found so far stays.
    Image offsetPastEnd(0x100, 0);
    putComponent(offsetPastEnd, 0, "APP", 0x100, 0x100, 0, "");
    EXPECT_EQ("before", versionOf(offsetPastEnd, false, "before"));

    // A version without its NUL at the very end of the image.
    Image atEnd(0x48, 0);
    putComponent(atEnd, 0, "APP", 0x48, 0x44, 0, "");
    putText(atEnd, 0x44, "5.01");
    EXPECT_EQ("5.01", versionOf(atEnd, false));

    // More than 49 characters: the first 49.
    const std::string longVersion(80, '7');
    Image longText(0x100, 0);
    putComponent(longText, 0, "APP", 0x100, 0x40, 0, longVersion);
    EXPECT_EQ(std::string(49, '7'), versionOf(longText, false));
}

TEST(FirmwareFiles, TheUploadLiesInTheSubFolderOfItsLastDigit)
{
    EXPECT_EQ("/srv/fw/7/57", plugins::support::firmwareFilePath("/srv/fw", "57"));
    EXPECT_EQ("/Srv/FW/3/0000000123", plugins::support::firmwareFilePath("/Srv/FW", "0000000123"));
}

} // namespace
