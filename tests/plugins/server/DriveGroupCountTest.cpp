// The drive-group count of the summary over hand-built configurations: both
// array-record forms, logical drives sharing an array, and header counts
// that run past the block.
#include "plugins/server/DriveGroupCount.h"

#include "plugins/drivegroup/ConfigBuilder.h"

#include "controllerlib/RecordAccess.h"

#include <gtest/gtest.h>

namespace {

using drivegrouptest::ConfigBuilder;
using drivegrouptest::LdSpec;
using plugins::server::driveGroupCount;

ConfigBuilder threeDrivesOnTwoArrays(bool extended)
{
    ConfigBuilder config(extended);
    config.array(4, 1000, {8, 9}).array(7, 1000, {10, 11}).array(9, 1000, {12});
    config.logicalDrive(LdSpec::of(0, 1, 2).span(4, 0, 100));
    config.logicalDrive(LdSpec::of(1, 1, 2).span(4, 100, 100));
    config.logicalDrive(LdSpec::of(2, 0, 2).span(7, 0, 100).span(4, 200, 100));
    return config;
}

TEST(DriveGroupCount, DistinctFirstSpanArraysInBothForms)
{
    for (bool extended : {false, true}) {
        const std::vector<std::uint8_t> bytes = threeDrivesOnTwoArrays(extended).bytes();
        EXPECT_EQ(2u, driveGroupCount(bytes.data(), bytes.size())) << extended;
    }
    // Two logical drives on one array: one drive group.
    ConfigBuilder shared;
    shared.array(0, 1000, {8, 9});
    shared.logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 10));
    shared.logicalDrive(LdSpec::of(1, 1, 2).span(0, 10, 10));
    const std::vector<std::uint8_t> bytes = shared.bytes();
    EXPECT_EQ(1u, driveGroupCount(bytes.data(), bytes.size()));
    // No logical drive: no drive group, whatever the arrays.
    ConfigBuilder arraysOnly;
    arraysOnly.array(0, 1000, {8});
    const std::vector<std::uint8_t> empty = arraysOnly.bytes();
    EXPECT_EQ(0u, driveGroupCount(empty.data(), empty.size()));
}

TEST(DriveGroupCount, CountsPastTheBlockStopAtItsEnd)
{
    std::vector<std::uint8_t> bytes = threeDrivesOnTwoArrays(false).bytes();
    const drovex::MutableRecord header(bytes.data(), bytes.size());
    // A logical-drive count far past the block: the three records in it count.
    header.setU16(8, 0xFFFF);
    EXPECT_EQ(2u, driveGroupCount(bytes.data(), bytes.size()));
    // An array count that pushes the logical drives out of the block.
    header.setU16(4, 0xFFFF);
    EXPECT_EQ(0u, driveGroupCount(bytes.data(), bytes.size()));
    // The size word smaller than the block: only what it covers is read.
    std::vector<std::uint8_t> shorter = threeDrivesOnTwoArrays(false).bytes();
    drovex::MutableRecord(shorter.data(), shorter.size()).setU32(0, 32 + 3 * 288 + 256);
    EXPECT_EQ(1u, driveGroupCount(shorter.data(), shorter.size()));
    // A block too short for its header.
    EXPECT_EQ(0u, driveGroupCount(bytes.data(), 6));
    EXPECT_EQ(0u, driveGroupCount(nullptr, 0));
}

} // namespace
