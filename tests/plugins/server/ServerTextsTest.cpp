// The texts of the server resources that come from records and address
// lists: the cluster identifier and topology of CtrlInfo, and the pairing of
// the host's IPv4 and IPv6 addresses.
#include "plugins/server/ClusterFields.h"
#include "plugins/server/NicPairs.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using plugins::server::clusterFieldsOf;
using plugins::server::clusterIdText;
using plugins::server::clusterTopology;
using plugins::server::nicPairs;

TEST(ClusterIdText, EveryByteTwoDigitsButTheByteFF)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    // FF is skipped wherever it stands, so the text can be shorter than two digits per byte, down
    // to empty for FF FF. 0F must keep its leading zero. The last case passes length 0, where the
    // data pointer may be null and must not be read.
    const std::vector<Case> cases = {
        {{0x00, 0x0A, 0x10, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "000a10" + std::string(24, '0')},
        {{0xAB, 0xCD, 0xEF, 0x01}, "abcdef01"},
        {{0xFF, 0xFF}, ""},
        {{0xFE, 0x0F}, "fe0f"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, clusterIdText(c.bytes.data(), c.bytes.size()));
    }
}

TEST(ClusterTopology, BitSevenThenBitsNineAndTen)
{
    // Bit 7 clear gives "HA" whatever bits 9 and 10 hold. With bit 7 set, only bit 9 without bit
    // 10 gives "TQHA": 0x280 does, while 0x480, 0x680 and 0x080 give an empty text. The words
    // starting with F show that the other bits do not matter.
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0x000, "HA"}, {0x200, "HA"}, {0x600, "HA"},    {0x280, "TQHA"},      {0x480, ""},
        {0x680, ""},   {0x080, ""},   {0xFFFFF9FF, ""}, {0xFFFFFBFF, "TQHA"}, {0xFFFFFF7F, "HA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, clusterTopology(c.first)) << std::hex << c.first;
    }
}

TEST(ClusterFields, ReadFromTheControllerInformationRecord)
{
    std::vector<std::uint8_t> record(drovex::ctrlinfo::kSize, 0);
    const drovex::MutableRecord fields(record.data(), record.size());
    fields.setU8(1496, 3);
    fields.setU32(2000, 0x280);
    fields.setU8(2004, 0x12);
    // This is the last of the sixteen identifier bytes, 2004 to 2019. Being FF it is left out, so
    // 12 and fourteen zero bytes remain: "12" and 28 zeros. A field read one byte too long or too
    // short would change the text.
    fields.setU8(2019, 0xFF);
    const auto cluster = clusterFieldsOf(record.data(), record.size());
    EXPECT_EQ(3, cluster.nodes);
    EXPECT_TRUE(cluster.member());
    EXPECT_EQ(0x280u, cluster.modeWord);
    EXPECT_EQ("12" + std::string(28, '0'), cluster.identifier);

    // A record too short for the fields reads as no cluster.
    const auto shortRecord = clusterFieldsOf(record.data(), 1000);
    EXPECT_FALSE(shortRecord.member());
    EXPECT_EQ("", shortRecord.identifier);
    // A single node is not a cluster, so membership starts at two nodes.
    fields.setU8(1496, 1);
    EXPECT_FALSE(clusterFieldsOf(record.data(), record.size()).member());
}

std::vector<std::pair<std::string, std::string>> pairsOf(const json::Array& nics)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const json::UnknownElement& element : nics) {
        const json::Object& nic = element;
        // Each entry must start with its "ipv4" member. The entry must not be empty, since its
        // first member is read without a check.
        EXPECT_EQ("ipv4", nic.begin()->name);
        pairs.emplace_back(static_cast<const json::String&>(nic["ipv4"]).Value(),
                           static_cast<const json::String&>(nic["ipv6"]).Value());
    }
    return pairs;
}

TEST(NicPairs, PairedByPositionTheShorterListPadded)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::vector<std::string> ipv4;
        std::vector<std::string> ipv6;
        Pairs pairs;
    };
    // The longer list sets the number of pairs, and the missing side is filled with an empty text.
    // Two empty lists still give one pair of empty texts, not an empty array.
    const std::vector<Case> cases = {
        {{"10.0.0.1", "10.0.0.2"}, {"fe80::1"}, {{"10.0.0.1", "fe80::1"}, {"10.0.0.2", ""}}},
        {{"10.0.0.1"},
         {"fe80::1", "fe80::2", "fe80::3"},
         {{"10.0.0.1", "fe80::1"}, {"", "fe80::2"}, {"", "fe80::3"}}},
        {{"192.0.2.7"}, {}, {{"192.0.2.7", ""}}},
        {{}, {}, {{"", ""}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pairs, pairsOf(nicPairs(c.ipv4, c.ipv6)));
    }
}

} // namespace
