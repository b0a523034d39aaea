// The property vocabulary: the two variants, defaults, failures and stripe sizes.
#include "plugins/model/VirtualDrivePropertyMapper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using plugins::model::VirtualDrivePropertyMapper;

// Adds up the pair counts of eleven property maps, so that one number tells which vocabulary a
// mapper was built with. A pair that moved from one map to another would leave the sum unchanged,
// which is why single maps are checked as well.
std::size_t totalPairs(const VirtualDrivePropertyMapper& m)
{
    return m.getInitializationCount() + m.getProtectionCount() + m.getEncryptionCount() +
           m.getReadPolicyCount() + m.getWritePolicyCount() + m.getIOCachePolicyCount() +
           m.getDiskCachePolicyCount() + m.getAccessPolicyCount() + m.getClusterAccessCount() +
           m.getEmulationCount() + m.getPowerSavingPolicyCount();
}

TEST(VirtualDrivePropertyMapper, OnlyExactlyGXSelectsTheSmallVocabulary)
{
    EXPECT_EQ(9u, totalPairs(VirtualDrivePropertyMapper("GX")));
    // The type is matched as a whole and with its case: "gx" and "GX2" fall back to the 33 pairs
    // of the full vocabulary. An unknown or empty type is no error.
    for (const char* type : {"gx", "", "BK", "GX2"}) {
        EXPECT_EQ(33u, totalPairs(VirtualDrivePropertyMapper(type))) << type;
    }
    VirtualDrivePropertyMapper gx("GX");
    std::string name;
    EXPECT_THROW(gx.getEncryptionName(1, name), std::out_of_range);
    gx.getDiskCachePolicyName(2, name);
    EXPECT_EQ("DISABLED", name);
    // These three maps are empty for GX, so its nine pairs all come from the other eight.
    EXPECT_EQ(0u, gx.getClusterAccessCount());
    EXPECT_EQ(0u, gx.getEmulationCount());
    EXPECT_EQ(0u, gx.getPowerSavingPolicyCount());
}

TEST(VirtualDrivePropertyMapper, NamesAndCodesOfTheFullVocabulary)
{
    VirtualDrivePropertyMapper mapper("BK");
    // The code getters share one signature, so a pointer to member lets a single loop run them
    // all. A new property needs only another row.
    struct Case {
        void (VirtualDrivePropertyMapper::*code)(std::uint8_t&, const std::string&) const;
        const char* name;
        std::uint8_t expected;
    } cases[] = {
        {&VirtualDrivePropertyMapper::getInitializationCode, "FULL", 2},
        {&VirtualDrivePropertyMapper::getProtectionCode, "TYPE2", 2},
        {&VirtualDrivePropertyMapper::getEncryptionCode, "FDE", 1},
        {&VirtualDrivePropertyMapper::getReadPolicyCode, "READ-AHEAD", 4},
        {&VirtualDrivePropertyMapper::getWritePolicyCode, "FORCED-WRITE-BACK", 17},
        {&VirtualDrivePropertyMapper::getIOCachePolicyCode, "CACHED-IO", 96},
        {&VirtualDrivePropertyMapper::getDiskCachePolicyCode, "UNCHANGED", 0},
        {&VirtualDrivePropertyMapper::getAccessPolicyCode, "HIDDEN", 15},
        {&VirtualDrivePropertyMapper::getClusterAccessCode, "EXCLUSIVE", 1},
        {&VirtualDrivePropertyMapper::getEmulationCode, "DISABLED", 1}, // 2 in the disk-cache map
        {&VirtualDrivePropertyMapper::getEmulationCode, "FORCED-512e", 3},
        // Empty names: the map's default.
        {&VirtualDrivePropertyMapper::getDiskCachePolicyCode, "", 2},
        {&VirtualDrivePropertyMapper::getWritePolicyCode, "", 0},
    };
    for (const Case& c : cases) {
        // 0xAA is none of the expected codes, so a getter that returned without writing its output
        // would fail the comparison, even where 0 is expected.
        std::uint8_t code = 0xAA;
        (mapper.*c.code)(code, c.name);
        EXPECT_EQ(c.expected, code) << c.name;
    }
    std::string name;
    // 255 is a real key of the power-saving map, not a sign for "unknown": the same code is found
    // through nameOr further down.
    mapper.getPowerSavingPolicyName(255, name);
    EXPECT_EQ("NONE", name);
    EXPECT_EQ(2u, mapper.getReadPolicyCount());
    EXPECT_EQ(6u, mapper.getPowerSavingPolicyMap().size());
}

TEST(VirtualDrivePropertyMapper, LookupsOutsideTheMapThrow)
{
    VirtualDrivePropertyMapper mapper("BK");
    // The marker text shows that a lookup that throws leaves the caller's string as it was.
    std::string name = "kept";
    std::uint8_t code = 0;
    EXPECT_THROW(mapper.getReadPolicyName(12, name),
                 std::out_of_range); // the second read-ahead code is dropped
    EXPECT_EQ("kept", name);
    // An empty name resolves only in a map that has a default. Disk cache and write policy answer
    // 2 and 0 for it above; cluster access and emulation have no default and throw.
    EXPECT_THROW(mapper.getClusterAccessCode(code, ""), std::out_of_range);
    EXPECT_THROW(mapper.getEmulationCode(code, ""), std::out_of_range);
    EXPECT_THROW(mapper.getAccessPolicyCode(code, "read-write"), std::out_of_range);
    // Written out instead of EXPECT_THROW because the message is checked too. FAIL() covers the
    // case where nothing is thrown.
    try {
        mapper.getWritePolicyCode(code, "WRITE-AROUND");
        FAIL();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ("bimap<>: invalid key", error.what());
    }
}

// The documents that list the vocabulary name a code through nameOr: a code
// outside its map is named "" rather than thrown out of the document.
TEST(VirtualDrivePropertyMapper, NameOrGivesTheEmptyNameOutsideTheMap)
{
    using M = VirtualDrivePropertyMapper;
    const M full("BK");
    const M gx("GX");
    const struct {
        // A reference, so both mappers have to be named objects that outlive the table.
        const M& mapper;
        M::FindName find;
        std::uint8_t code;
        const char* name;
    } cases[] = {
        {full, &M::findReadPolicyName, 4, "READ-AHEAD"},
        {full, &M::findReadPolicyName, 12, ""},
        {full, &M::findPowerSavingPolicyName, 255, "NONE"},
        {full, &M::findClusterAccessName, 2, ""},
        {gx, &M::findEncryptionName, 0, "NONE"},
        {gx, &M::findEncryptionName, 1, ""},
    };
    for (const auto& c : cases) {
        // The cast makes a failure print the code as a number; a std::uint8_t would be streamed as
        // a character.
        EXPECT_EQ(c.name, c.mapper.nameOr(c.find, c.code)) << static_cast<int>(c.code);
    }
}

TEST(VirtualDrivePropertyMapper, StripeSizesBothWays)
{
    // Codes 1 to 16 stand for 2^(code-1) KB, given in MB from code 11 on: 7 is 2^6 = 64 KB, 11 is
    // 2^10 KB = 1 MB, 16 is 32 MB. Code 0 and the codes past 16 give 0 KB.
    struct FromCode {
        std::uint8_t code;
        std::uint16_t value;
        const char* unit;
    } fromCodes[] = {
        {0, 0, "KB"},  {1, 1, "KB"},  {7, 64, "KB"}, {10, 512, "KB"}, {11, 1, "MB"}, {16, 32, "MB"},
        {17, 0, "KB"}, {31, 0, "KB"}, {32, 0, "KB"}, {255, 0, "KB"}, // no size the 16-bit count holds
    };
    for (const FromCode& c : fromCodes) {
        std::uint16_t value = 0xAAAA;
        std::string unit;
        VirtualDrivePropertyMapper::getStripeSizeFromCode(c.code, value, unit);
        EXPECT_EQ(c.value, value) << static_cast<int>(c.code);
        EXPECT_EQ(c.unit, unit) << static_cast<int>(c.code);
    }
    // The unit is matched without regard to case or surrounding blanks, and whatever has no code
    // gives 0: 48 KB is no power of two, 64 MB would need code 17. 4104 GB is 4303355904 KB; cut
    // to 32 bits that would be 8388608, a power of two again, yet the answer has to stay 0.
    struct ToCode {
        std::uint16_t value;
        const char* unit;
        std::uint8_t code;
    } toCodes[] = {
        {64, "KB", 7}, {1, "MB", 11}, {1, " mb ", 11}, {32, "MB", 16},  {1, "KB", 1},  {48, "KB", 0},
        {0, "KB", 0},  {64, "MB", 0}, {1, "GB", 0},    {4104, "GB", 0}, {512, "B", 0}, {1, "XB", 0},
    };
    for (const ToCode& c : toCodes) {
        std::string unit = c.unit;
        EXPECT_EQ(c.code, VirtualDrivePropertyMapper::getStripeSizeCode(c.value, unit)) << c.value << c.unit;
    }
}

TEST(VirtualDrivePropertyMapper, MarkUsedTargetIds)
{
    // Three records of 256 bytes, each with its target id in byte 0. Two of them carry the same
    // id.
    std::vector<std::uint8_t> records(std::size_t{3} * 256, 0);
    records[0] = 2;
    records[256] = 2;
    records[512] = 9; // beyond the table
    std::vector<std::uint16_t> ids = {0, 1, 2, 3};
    // With a count of 0 no record is looked at, although the buffer holds three.
    VirtualDrivePropertyMapper::markUsedLogicalDriveIds(records.data(), records.size(), 0, ids.data(),
                                                        ids.size());
    EXPECT_EQ((std::vector<std::uint16_t>{0, 1, 2, 3}), ids);
    VirtualDrivePropertyMapper::markUsedLogicalDriveIds(records.data(), records.size(), 3, ids.data(),
                                                        ids.size());
    // Id 2 is replaced by 0xFFFF, and meeting it twice does no harm. Id 9 has no entry in a table
    // of four and is passed over.
    EXPECT_EQ((std::vector<std::uint16_t>{0, 1, 0xFFFF, 3}), ids);

    // A count past the records present stops at the last whole record.
    records[256] = 1;
    std::vector<std::uint16_t> fresh = {0, 1, 2, 3};
    // 300 bytes hold one whole record, so the count of 200 is cut to 1. The id byte of the second
    // record, at offset 256, does lie inside the 300 bytes, but entry 1 stays: a partial record is
    // not read.
    VirtualDrivePropertyMapper::markUsedLogicalDriveIds(records.data(), 300, 200, fresh.data(), fresh.size());
    EXPECT_EQ((std::vector<std::uint16_t>{0, 1, 0xFFFF, 3}), fresh);
}

} // namespace
