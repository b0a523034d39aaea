// The SSD-cache list record of POST cacheableLogicalDrives.
#include "plugins/family/bk/SSCDLdList.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using plugins::bk::buildSSCDLdList;
using plugins::bk::Bytes;

// Reader::Read fills a json::Object here, so the list is wrapped as the one member "ldList" and
// handed back on its own.
json::Array parsed(const std::string& text)
{
    std::istringstream in("{\"ldList\": " + text + "}");
    json::Object object;
    json::Reader::Read(object, in);
    const json::Object& view = object;
    return view["ldList"];
}

// Little-endian read of four bytes: 0E 00 00 00 gives 14. Each byte is widened before the shift,
// as a byte promoted to int would overflow its sign at << 24.
std::uint32_t u32At(const Bytes& record, std::size_t offset)
{
    return static_cast<std::uint32_t>(record[offset]) | static_cast<std::uint32_t>(record[offset + 1]) << 8 |
           static_cast<std::uint32_t>(record[offset + 2]) << 16 |
           static_cast<std::uint32_t>(record[offset + 3]) << 24;
}

TEST(SSCDLdList, HoldsTheTargetIdsAfterItsHead)
{
    Bytes record;
    ASSERT_TRUE(buildSSCDLdList(parsed("[0, 3, 7]"), record));
    ASSERT_EQ(272u, record.size());
    // The length counts the 11-byte head and one byte per id, 11 + 3 = 14, while the buffer keeps
    // its full 272 bytes.
    EXPECT_EQ(14u, u32At(record, 0));
    EXPECT_EQ(3u, u32At(record, 4));
    EXPECT_EQ((Bytes{0, 0, 0, 0, 3, 7, 0}), Bytes(record.begin() + 8, record.begin() + 15));

    // The same record is passed again, so the length and count of the previous list must be
    // overwritten.
    ASSERT_TRUE(buildSSCDLdList(parsed("[]"), record));
    EXPECT_EQ(11u, u32At(record, 0));
    EXPECT_EQ(0u, u32At(record, 4));

    ASSERT_TRUE(buildSSCDLdList(parsed("[2.0, 255]"), record));
    EXPECT_EQ(2, record[11]);
    EXPECT_EQ(255, record[12]);
}

// An element that is not a whole number of 0-255 would make the controller
// cache a drive the client never named.
TEST(SSCDLdList, RefusesWhatIsNoTargetId)
{
    for (const char* list : {R"([2.9, "5"])", "[256]", "[-1]", "[true]", "[null]", "[[1]]", "[1e300]",
                             "[-0.5]", "[2.9]", "[255.5]", "[3, 0.5]"}) {
        Bytes record;
        EXPECT_FALSE(buildSSCDLdList(parsed(list), record)) << list;
    }
}

TEST(SSCDLdList, HoldsAtMost261Ids)
{
    std::string list = "[0";
    // Ids wrap at 256, so 256-260 come back as 0-4: repeated ids are accepted, and only the count
    // can refuse the longer list below.
    for (int i = 1; i < 261; ++i) {
        list += "," + std::to_string(i % 256);
    }
    Bytes record;
    ASSERT_TRUE(buildSSCDLdList(parsed(list + "]"), record));
    // 11 + 261 = 272 fills the record to its last byte.
    EXPECT_EQ(272u, u32At(record, 0));
    EXPECT_EQ(261u, u32At(record, 4));
    EXPECT_FALSE(buildSSCDLdList(parsed(list + ",1]"), record));
}

} // namespace
