/*
 * Checks the string-keyed map in three independent tests, each with a map of its own: fixed
 * results of the hash, how insert and put treat a key that is already there, and removal from a
 * bucket shared by several keys.
 */
#include "repository/StringKeyedMap.h"

#include <gtest/gtest.h>

#include <string>

namespace repository {
namespace {

TEST(StringKeyedMap, HashIsJenkinsOneAtATime)
{
    EXPECT_EQ(oneAtATimeHash("a"), 0xca2e9442u);
    EXPECT_EQ(oneAtATimeHash("The quick brown fox jumps over the lazy dog"), 0x519e91f5u);
}

TEST(StringKeyedMap, InsertKeepsTheFirstEntryAndPutReplaces)
{
    StringKeyedMap<int> map;
    map.insert("1010000", 1);
    map.insert("1010000", 2);
    ASSERT_NE(map.find("1010000"), nullptr);
    EXPECT_EQ(*map.find("1010000"), 1);
    // The size counts entries, not distinct keys: both inserts are kept, and find answers the
    // first.
    EXPECT_EQ(map.size(), 2u);

    map.put("1010000", 3);
    EXPECT_EQ(*map.find("1010000"), 3);
    EXPECT_EQ(map.size(), 2u);
    // For an absent key put adds an entry instead of replacing one.
    map.put("f0010200", 4);
    EXPECT_EQ(*map.find("f0010200"), 4);
    EXPECT_EQ(map.find("F0010200"), nullptr) << "keys compare case-sensitively";
}

TEST(StringKeyedMap, RemovingFromACrowdedBucketKeepsTheOthers)
{
    // "1010000", "55", "57", "64", "72" and "1c2" share bucket 31; more than
    // the bucket's first room of 4 entries.
    const char* const keys[] = {"1010000", "55", "57", "64", "72", "1c2"};
    StringKeyedMap<std::string> map;
    for (const char* key : keys) {
        map.insert(key, std::string("value ") + key);
    }
    EXPECT_TRUE(map.remove("57"));
    EXPECT_FALSE(map.remove("57"));
    EXPECT_EQ(map.find("57"), nullptr);
    // "57" sat in the middle of the bucket; the keys before and after it must keep their own
    // values.
    for (const char* key : keys) {
        if (std::string(key) != "57") {
            ASSERT_NE(map.find(key), nullptr) << key;
            EXPECT_EQ(*map.find(key), std::string("value ") + key);
        }
    }
    EXPECT_EQ(map.size(), 5u);
}

} // namespace
} // namespace repository
