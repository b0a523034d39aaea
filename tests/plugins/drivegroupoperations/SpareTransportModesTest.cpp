// The dedicated spares of a drive group, counted by the drive group's own
// array references, and the transport modes they allow.
#include "plugins/drivegroupoperations/SpareTransportModes.h"

#include "drivegroup/ConfigBuilder.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using drivegrouptest::ConfigBuilder;
using drivegrouptest::SpareSpec;
using plugins::dgops::dedicatedSpareCount;

std::size_t spares(const std::vector<SpareSpec>& list, const std::vector<std::uint16_t>& groupArrays)
{
    ConfigBuilder builder(false);
    builder.array(2, 1000, {8, 9}).array(3, 1000, {10, 11}).array(4, 1000, {12, 13});
    for (const SpareSpec& spare : list) {
        builder.spare(spare);
    }
    const std::vector<std::uint8_t> bytes = builder.bytes();
    return dedicatedSpareCount(plugins::support::ConfigDataView(bytes.data(), bytes.size()), groupArrays);
}

SpareSpec dedicatedTo(std::uint16_t deviceId, std::vector<std::uint16_t> arrays)
{
    SpareSpec spare;
    spare.deviceId = deviceId;
    spare.dedicated = true;
    spare.arrays = std::move(arrays);
    return spare;
}

// Drive group 2 lies on arrays 3 and 4 (array 2 is another drive group's).
TEST(SpareTransportModes, SparesOfTheDriveGroupsOwnArrays)
{
    const std::vector<std::uint16_t> group = {3, 4};
    EXPECT_EQ(0u, spares({}, group));
    EXPECT_EQ(0u, spares({dedicatedTo(20, {2})}, group));    // names the drive-group number, not its array
    EXPECT_EQ(1u, spares({dedicatedTo(20, {4})}, group));    // the second span's array
    EXPECT_EQ(1u, spares({dedicatedTo(20, {3, 4})}, group)); // both arrays: one spare
    EXPECT_EQ(1u, spares({dedicatedTo(20, {3, 3})}, group));
    EXPECT_EQ(2u, spares({dedicatedTo(20, {3}), dedicatedTo(21, {2, 4})}, group));
    // A reference count beyond the record's 16 slots reads no further.
    SpareSpec overfull = dedicatedTo(22, {2});
    overfull.refCount = 200;
    EXPECT_EQ(0u, spares({overfull}, group));
}

TEST(SpareTransportModes, Modes)
{
    auto texts = [](const json::Array& a) {
        std::vector<std::string> out;
        for (const json::UnknownElement& e : a) {
            out.push_back(e.CastTo<json::String>().Value());
        }
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(Texts{"NONE"}, texts(plugins::dgops::transportModes(0)));
    EXPECT_EQ((Texts{"NONE", "EXCLUSIVE-ONLY"}), texts(plugins::dgops::transportModes(1)));
    EXPECT_EQ((Texts{"NONE", "ALL", "EXCLUSIVE-ONLY"}), texts(plugins::dgops::transportModes(2)));
}

} // namespace
