// The configuration view on hostile buffers: every count from the
// controller is held to what the record and the buffer hold, so nothing is
// read outside the buffer (AddressSanitizer watches every read here).
#include "drivegroup/ConfigBuilder.h"

#include "plugins/model/ArrayExtents.h"
#include "plugins/model/ArrayHelperDocument.h"
#include "plugins/support/ConfigDataView.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using drivegrouptest::ConfigBuilder;
using drivegrouptest::LdSpec;
using drivegrouptest::SpareSpec;
using plugins::support::ConfigDataView;

// The bytes in a heap block of exactly their size.
std::unique_ptr<std::uint8_t[]> exact(const std::vector<std::uint8_t>& bytes)
{
    // The new[] block has no spare capacity behind its last byte, as a vector may have, so
    // AddressSanitizer reports a read even one byte past the end.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

// Honest header counts over records that overstate their own: an array of
// 250 drives, a span depth of 12, a spare with 200 array references.
std::vector<std::uint8_t> hostileRecords()
{
    LdSpec deep;
    deep.span(0, 0, 10);
    deep.spanDepth = 12;
    SpareSpec spare;
    spare.deviceId = 9;
    spare.dedicated = true;
    spare.arrays = {0};
    spare.refCount = 200;
    // The last argument of array() is stored as the drive count in place of the two drives listed,
    // so the record claims 250 members.
    return ConfigBuilder().array(0, 1000, {8, 9}, 250).logicalDrive(deep).spare(spare).bytes();
}

void setHeader(std::vector<std::uint8_t>& bytes, drovex::Field field, std::uint64_t value)
{
    // Writes into the vector's own bytes and leaves its length alone, so one header word can
    // disagree with the buffer. Call it before exact(), or the copy keeps the old word.
    drovex::MutableRecord(bytes.data(), bytes.size()).set(field, value);
}

TEST(ConfigDataView, ReadsBothArrayRecordForms)
{
    for (bool extended : {false, true}) {
        LdSpec spec;
        spec.targetId = 4;
        spec.name = "vol";
        spec.span(7, 100, 200);
        SpareSpec spare;
        spare.deviceId = 30;
        spare.dedicated = true;
        spare.arrays = {7};
        const std::vector<std::uint8_t> bytes =
            ConfigBuilder(extended).array(7, 5000, {20, 21, 22}).logicalDrive(spec).spare(spare).bytes();
        const ConfigDataView view(bytes.data(), bytes.size());
        EXPECT_EQ(extended, view.extended());
        ASSERT_EQ(1u, view.arrayCount());
        EXPECT_EQ(7, view.array(0).reference());
        EXPECT_EQ(3, view.array(0).driveCount());
        EXPECT_EQ(22, view.array(0).deviceId(2));
        // Index 3 is one past the last of three drives. The view answers 0xFFFF instead of the
        // content of the unused slot.
        EXPECT_EQ(0xFFFF, view.array(0).deviceId(3));
        EXPECT_EQ(5000u, view.array(0).blocksPerDrive());
        ASSERT_EQ(1u, view.logicalDriveCount());
        EXPECT_EQ(4, view.logicalDrive(0).targetId());
        EXPECT_EQ("vol", view.logicalDrive(0).name());
        EXPECT_EQ(100u, view.logicalDrive(0).span(0).startBlock);
        EXPECT_EQ(7, view.logicalDrive(0).span(0).arrayRef);
        ASSERT_EQ(1u, view.spareCount());
        EXPECT_EQ(30, view.spare(0).deviceId());
        EXPECT_TRUE(view.spare(0).dedicated());
        EXPECT_EQ(7, view.spare(0).arrayRef(0));
    }
}

TEST(ConfigDataView, HostileCountsAreHeldToTheBuffer)
{
    std::vector<std::uint8_t> bytes = hostileRecords();
    // Counts beyond the buffer.
    setHeader(bytes, drovex::configdata::kArrayCount, 60000);
    setHeader(bytes, drovex::configdata::kLogDrvCount, 60000);
    setHeader(bytes, drovex::configdata::kSpareCount, 60000);
    const auto block = exact(bytes);
    const ConfigDataView view(block.get(), bytes.size());
    const std::size_t room = bytes.size() - drovex::configdata::kHeaderSize;
    // One record of each kind gives 32 + 288 + 256 + 40 = 616 bytes, so room is 584. Arrays are
    // counted first and take 584 / 288 = 2 whole records; the line below then holds the other two
    // kinds to the 8 bytes left.
    EXPECT_EQ(room / 288, view.arrayCount());
    EXPECT_LE(view.arrayCount() * 288 + view.logicalDriveCount() * 256 + view.spareCount() * 40, room);
    // A 288-byte record is 32 bytes and then 32 slots of 8, so driveCount() stops at 32 while
    // rawDriveCount() still gives the stored 250.
    EXPECT_EQ(32, view.array(0).driveCount());
    EXPECT_EQ(250, view.array(0).rawDriveCount());
    // Walking everything the view offers reads nothing outside the block.
    for (std::size_t i = 0; i < view.arrayCount(); ++i) {
        for (std::size_t k = 0; k < view.array(i).driveCount(); ++k) {
            view.array(i).deviceId(k);
        }
    }
    for (std::size_t i = 0; i < view.logicalDriveCount(); ++i) {
        EXPECT_LE(view.logicalDrive(i).spanDepth(), 8);
        for (std::size_t s = 0; s < view.logicalDrive(i).spanDepth(); ++s) {
            view.logicalDrive(i).span(s);
        }
    }
    for (std::size_t i = 0; i < view.spareCount(); ++i) {
        EXPECT_LE(view.spare(i).arrayCount(), 16);
        for (std::size_t k = 0; k < view.spare(i).arrayCount(); ++k) {
            view.spare(i).arrayRef(k);
        }
    }
    plugins::model::ArrayExtents extents;
    plugins::model::computeArrayExtents(view, plugins::ids::Array(0), plugins::model::ExtentRules(), extents);
    plugins::model::DriveGroupMap groups = plugins::model::groupArrays(view);
    EXPECT_LE(groups.size(), view.logicalDriveCount());
}

TEST(ConfigDataView, HonestRecordsWithHostileInnerCounts)
{
    const std::vector<std::uint8_t> bytes = hostileRecords();
    const auto block = exact(bytes);
    const ConfigDataView view(block.get(), bytes.size());
    ASSERT_EQ(1u, view.logicalDriveCount());
    EXPECT_EQ(12, view.logicalDrive(0).rawSpanDepth());
    // Spans start at offset 64 and take 24 bytes each: 64 + 8 * 24 = 256, the whole logical drive
    // record. A ninth would lie in the next record.
    EXPECT_EQ(8, view.logicalDrive(0).spanDepth());
    ASSERT_EQ(1u, view.spareCount());
    // References start at offset 8 and take 2 bytes each, so 16 of them end at byte 40, the end of
    // the spare record.
    EXPECT_EQ(16, view.spare(0).arrayCount());
    EXPECT_EQ(0, view.spare(0).arrayRef(0));
    // Past the end the answer is 0, which is also a real reference, as the line above shows. Loop
    // to arrayCount() and do not look for an end mark.
    EXPECT_EQ(0, view.spare(0).arrayRef(16));
}

TEST(ConfigDataView, ASizeBelowTheHeaderReadsNothing)
{
    std::vector<std::uint8_t> bytes = ConfigBuilder().array(0, 1000, {8, 9}).bytes();
    // 16 is less than the 32-byte header, so the counts are not believed although the vector still
    // holds a full array record.
    setHeader(bytes, drovex::configdata::kSize, 16);
    const ConfigDataView small(bytes.data(), bytes.size());
    EXPECT_EQ(0u, small.arrayCount());
    EXPECT_EQ(0u, small.logicalDriveCount());
    EXPECT_EQ(0u, small.spareCount());

    // A size word above the block is held to the block.
    setHeader(bytes, drovex::configdata::kSize, 1u << 30);
    const auto block = exact(bytes);
    const ConfigDataView big(block.get(), bytes.size());
    EXPECT_EQ(1u, big.arrayCount());

    const ConfigDataView none(nullptr, 100);
    EXPECT_EQ(0u, none.arrayCount());
    // The size word still says 1 << 30, but the length passed in is 20, less than a header, and
    // the smaller one wins.
    const ConfigDataView shortBlock(block.get(), 20);
    EXPECT_EQ(0u, shortBlock.arrayCount());
}

} // namespace
