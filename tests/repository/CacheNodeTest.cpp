// The entries of one operation code: the newest entry of an id answers, and
// removing it lets an older one of the same id answer again.
#include "repository/CacheNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace repository {
namespace {

// The mark goes into the first data byte and tells entries of the same id apart.
CacheNode entry(uint16_t id, uint8_t mark)
{
    CacheNode node = CacheNode::placeholder(id, 1);
    node.data[0] = mark;
    return node;
}

// Lists ids as the iteration meets them, duplicates included, so that the order can be compared as
// a whole.
std::vector<uint16_t> idsInOrder(const CacheNodeList& nodes)
{
    std::vector<uint16_t> ids;
    for (const CacheNode& node : nodes) {
        ids.push_back(node.id());
    }
    return ids;
}

TEST(CacheNodeList, TheNewestEntryOfAnIdAnswers)
{
    CacheNodeList nodes;
    nodes.push_front(entry(7, 1));
    nodes.push_front(entry(300, 2));
    nodes.push_front(entry(7, 3));
    // New entries go to the front, so the marks behind these ids are 3, 2 and 1.
    EXPECT_EQ(idsInOrder(nodes), (std::vector<uint16_t>{7, 300, 7}));
    ASSERT_NE(nodes.find(7), nullptr);
    EXPECT_EQ(nodes.find(7)->data[0], 3);
    // 300 does not fit in one byte, so this lookup also needs the full 16-bit id.
    EXPECT_EQ(nodes.find(300)->data[0], 2);
    EXPECT_EQ(nodes.find(8), nullptr);

    // Only the newest entry of the id goes. The older one with mark 1 stays, behind 300.
    nodes.erase(7);
    ASSERT_NE(nodes.find(7), nullptr);
    EXPECT_EQ(nodes.find(7)->data[0], 1);
    EXPECT_EQ(idsInOrder(nodes), (std::vector<uint16_t>{300, 7}));

    nodes.erase(7);
    EXPECT_EQ(nodes.find(7), nullptr);
    // Erasing an id that is no longer listed changes nothing.
    nodes.erase(7);
    EXPECT_EQ(idsInOrder(nodes), (std::vector<uint16_t>{300}));
    nodes.erase(300);
    EXPECT_TRUE(nodes.empty());
}

TEST(CacheNodeList, ManyIdsAreFoundAfterRemovals)
{
    CacheNodeList nodes;
    // Staying below 256 keeps every mark equal to its id.
    for (uint16_t id = 0; id < 240; ++id) {
        nodes.push_front(entry(id, static_cast<uint8_t>(id)));
    }
    // Removes 0, 3, 6 and so on up to 237, which is 80 of the 240 ids, from all over the list.
    for (uint16_t id = 0; id < 240; id += 3) {
        nodes.erase(id);
    }
    for (uint16_t id = 0; id < 240; ++id) {
        const CacheNode* found = nodes.find(id);
        if (id % 3 == 0) {
            EXPECT_EQ(found, nullptr) << id;
        } else {
            ASSERT_NE(found, nullptr) << id;
            EXPECT_EQ(found->data[0], static_cast<uint8_t>(id));
        }
    }
}

// The second listOrCreate returns the list that the first one made, so both entries share it.
TEST(ControllerCache, AnOpcodeLeavesTheMapWithItsLastEntry)
{
    ControllerCache cache;
    cache.listOrCreate(0x02010000).push_front(entry(4, 9));
    cache.listOrCreate(0x02010000).push_front(entry(5, 9));
    cache.remove(0x02010000, 4);
    EXPECT_EQ(cache.find(0x02010000, 4), nullptr);
    // Entry 5 still holds the list. Only removing it makes list() return null.
    EXPECT_NE(cache.list(0x02010000), nullptr);
    cache.remove(0x02010000, 5);
    EXPECT_EQ(cache.list(0x02010000), nullptr);
}

} // namespace
} // namespace repository
