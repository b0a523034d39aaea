// The used part of the flash cache from hand-built cache-details records.
#include "plugins/family/bk/PZKCacheUtilization.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Record = std::vector<std::uint8_t>;

void putU32(Record& record, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// 312 bytes: the entry count at 4, used units at 24 + 16, total units at 24 + 20.
Record cacheDetails(std::uint32_t count, std::uint32_t used, std::uint32_t total)
{
    Record record(312, 0);
    putU32(record, 4, count);
    putU32(record, 40, used);
    putU32(record, 44, total);
    return record;
}

std::pair<double, std::string> usedOf(const Record& record, std::uint16_t configuredGB)
{
    const json::Object size =
        plugins::bk::usedCacheSize(drovex::ConstRecord(record.data(), record.size()), configuredGB);
    const json::Number& value = size["size"];
    const json::String& unit = size["unit"];
    return {value.Value(), unit.Value()};
}

TEST(PZKCacheUtilization, UsedShareOfTheConfiguredSize)
{
    EXPECT_EQ(std::make_pair(33.0, std::string("GB")), usedOf(cacheDetails(1, 1, 3), 100));
    EXPECT_EQ(std::make_pair(0.0, std::string("MB")), usedOf(cacheDetails(1, 1, 0), 100));
    EXPECT_EQ(std::make_pair(0.0, std::string("MB")), usedOf(cacheDetails(0, 1, 3), 100));
    EXPECT_EQ(std::make_pair(25.0, std::string("GB")), usedOf(cacheDetails(1, 250, 1000), 100));
}

// used x 100 does not fit 32 bits; a count past the record reads the one entry that fits.
TEST(PZKCacheUtilization, LargeUnitCountsAndCountsPastTheRecord)
{
    EXPECT_EQ(std::make_pair(50.0, std::string("GB")), usedOf(cacheDetails(1, 0x7FFFFFFF, 0xFFFFFFFE), 100));
    EXPECT_EQ(std::make_pair(50.0, std::string("GB")), usedOf(cacheDetails(1000, 1, 2), 100));
    // The whole of 65535 GB: the size in KB does not fit 32 bits either.
    const auto whole = usedOf(cacheDetails(1, 2, 2), 65535);
    EXPECT_NEAR(65535.0 / 1024.0, whole.first, 1e-9);
    EXPECT_EQ("TB", whole.second);
}

} // namespace
