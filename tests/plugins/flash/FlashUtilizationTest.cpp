// The flash utilization's figures: disk names from the distribution list and
// the "flashUtilization" object in its three states.
#include "plugins/flash/FlashUtilization.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/OperatingSystemDisks.h"

#include <gtest/gtest.h>

namespace {

namespace ds = drovex::distribution;

// Fills entry i of the list in place: the target as a 32-bit number at the entry's start, the name
// in its fixed-width field. The count at offset 0 is left alone, so a test sets it separately.
void putEntry(std::vector<std::uint8_t>& list, std::size_t i, std::uint32_t target, const std::string& name)
{
    drovex::MutableRecord r(list.data(), list.size());
    const std::size_t base = ds::kEntries + i * ds::kEntrySize;
    r.setU32(base, target);
    r.setText(base + ds::kDiskName.offset, ds::kDiskName.width, name);
}

TEST(FlashDiskNames, LastMatchingEntryWithinTheCount)
{
    std::vector<std::uint8_t> list(ds::kSize, 0);
    putEntry(list, 0, 1, "/dev/sdb");
    putEntry(list, 1, 2, "/dev/sdc");
    putEntry(list, 2, 1, "/dev/sdd");
    putEntry(list, 3, 4, "/dev/sde"); // beyond the count
    // Entries 0 to 2 now count; entry 3 is filled but lies outside.
    drovex::MutableRecord(list.data(), list.size()).setU32(0, 3);
    // Entries 0 and 2 both carry target 1, and the later one wins.
    EXPECT_EQ(plugins::flash::diskNameOf(list, 1), "/dev/sdd");
    EXPECT_EQ(plugins::flash::diskNameOf(list, 2), "/dev/sdc");
    // Only entry 3 has target 4, so the count of 3 hides it and the name is empty.
    EXPECT_EQ(plugins::flash::diskNameOf(list, 4), "");
    // a count above 300 reads only the entries the record holds
    drovex::MutableRecord(list.data(), list.size()).setU32(0, 0xFFFFFFFFu);
    EXPECT_EQ(plugins::flash::diskNameOf(list, 4), "/dev/sde");
    EXPECT_EQ(plugins::flash::diskNameOf(list, 77), "");
}

TEST(FlashUtilizationObject, States)
{
    plugins::flash::Totals none;
    none.noGroups = true;
    EXPECT_EQ(static_cast<const json::String&>(plugins::flash::flashUtilizationObject(none)["state"]).Value(),
              "NOT_CONFIGURED");
    // Differs from the case above only in noGroups, which alone separates the two states.
    plugins::flash::Totals noFlash;
    const json::Object invalid = plugins::flash::flashUtilizationObject(noFlash);
    EXPECT_EQ(static_cast<const json::String&>(invalid["state"]).Value(), "NO_VALID_DRIVES");
    // The state is the sole member: neither "used" nor "configured" is written.
    EXPECT_EQ(invalid.Size(), 1u);

    plugins::flash::Totals configured;
    configured.configured = 200;
    configured.configuredUnit = "GB";
    // 1572864 KB / 1024 / 1024 = 1.5, so a size in GB keeps its fraction.
    configured.usedKB = 1572864;
    const json::Object object = plugins::flash::flashUtilizationObject(configured);
    EXPECT_EQ(static_cast<const json::String&>(object["state"]).Value(), "CONFIGURED");
    EXPECT_EQ(static_cast<const json::Number&>(object["used"]["size"]).Value(), 1.5);
    EXPECT_EQ(static_cast<const json::String&>(object["used"]["unit"]).Value(), "GB");
    EXPECT_EQ(static_cast<const json::Number&>(object["configured"]["size"]).Value(), 200);

    // One KB short of 1 MB: the expected size is 0, neither 0.999 nor 1, so a size in MB drops its
    // fraction.
    configured.usedKB = 1023;
    // With no unit given, the configured size is reported in "MB".
    configured.configuredUnit.clear();
    const json::Object small = plugins::flash::flashUtilizationObject(configured);
    EXPECT_EQ(static_cast<const json::Number&>(small["used"]["size"]).Value(), 0);
    EXPECT_EQ(static_cast<const json::String&>(small["used"]["unit"]).Value(), "MB");
    EXPECT_EQ(static_cast<const json::String&>(small["configured"]["unit"]).Value(), "MB");
}

} // namespace
