// The request target: every path value read once by one rule, each
// identifier within its own range, nothing cut down and nothing thrown.
#include "plugins/framework/RequestTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using plugins::ParameterMap;
using plugins::PathId;
using plugins::RequestTarget;

constexpr std::uint64_t SATURATED = std::numeric_limits<std::uint64_t>::max();

struct Identifier {
    const char* name;
    std::uint64_t maximum;
};

// Every numeric value of the route templates, and one that has no range of its own.
const std::vector<Identifier> IDENTIFIERS = {
    {"{controller_id}", 65535},       {"{physical_device_id}", 65535}, {"{spare_id}", 65535},
    {"{enclosure_id}", 65535},        {"{virtualdrive_id}", 255},      {"{logicaldrive_id}", 255},
    {"{drivegroup_id}", 4294967295u}, {"{freespace_id}", 4294967295u}, {"{phy_id}", 2147483647},
    {"{lane_id}", 2147483647},        {"{connector_id}", 2147483647},  {"{event_id}", 2147483647},
    {"{file_id}", 4294967295u},
};

struct Value {
    std::string text;
    bool decimal;
    std::uint64_t number; // when decimal
};

const std::vector<Value> VALUES = {
    {"", false, 0},
    {"0", true, 0},
    {"007", true, 7},
    {"0000000000000000000000000255", true, 255},
    {"254", true, 254},
    {"255", true, 255},
    {"256", true, 256},
    {"65535", true, 65535},
    {"65536", true, 65536},
    {"065536", true, 65536},
    {"2147483647", true, 2147483647},
    {"2147483648", true, 2147483648u},
    {"4294967295", true, 4294967295u},
    {"4294967296", true, 4294967296u}, // 0 in 32 bits
    {"18446744073709551615", true, SATURATED},
    {"18446744073709551616", true, SATURATED}, // 0 in 64 bits
    {"99999999999999999999999999", true, SATURATED},
    {"-1", false, 0},
    {"+1", false, 0},
    {"-0", false, 0},
    {" 1", false, 0},
    {"1 ", false, 0},
    {"1 2", false, 0},
    {"1a", false, 0},
    {"a1", false, 0},
    {"0x1", false, 0},
    {"1.0", false, 0},
    {"1e3", false, 0},
    {"\xd9\xa1", false, 0}, // a digit of another script
    {std::string("1\0", 2), false, 0},
};

TEST(RequestTarget, EveryValueAgainstEveryIdentifier)
{
    for (const Identifier& identifier : IDENTIFIERS) {
        EXPECT_EQ(identifier.maximum, RequestTarget::maximumOf(identifier.name)) << identifier.name;
        for (const Value& value : VALUES) {
            const RequestTarget path(ParameterMap{{identifier.name, value.text}});
            const PathId& id = path.id(identifier.name);
            const std::string where = std::string(identifier.name) + " = '" + value.text + "'";
            const bool inRange = value.decimal && value.number <= identifier.maximum;
            EXPECT_TRUE(id.present()) << where;
            EXPECT_EQ(value.text, id.text()) << where;
            EXPECT_EQ(value.text, path.text(identifier.name)) << where;
            EXPECT_EQ(value.decimal, id.decimal()) << where;
            EXPECT_EQ(inRange, id.inRange()) << where;
            EXPECT_EQ(identifier.maximum, id.maximum()) << where;
            EXPECT_EQ(value.decimal ? value.number : 0, id.number()) << where;
            EXPECT_EQ(inRange ? value.number : 0, id.value()) << where;
        }
    }
}

TEST(RequestTarget, AResourceMayReadAnIdentifierWiderOrNarrower)
{
    const RequestTarget path(ParameterMap{{"{controller_id}", "70000"}, {"{drivegroup_id}", "2147483648"}});
    EXPECT_FALSE(path.controller().inRange());
    EXPECT_TRUE(path.controller().atMost(0x7FFFFFFF));
    EXPECT_FALSE(path.controller().atMost(69999));
    EXPECT_TRUE(path.id("{drivegroup_id}").inRange());
    EXPECT_FALSE(path.id("{drivegroup_id}").atMost(0x7FFFFFFF));
    const RequestTarget wrapping(ParameterMap{{"{controller_id}", "4294967296"}});
    EXPECT_FALSE(wrapping.controller().atMost(0xFFFFFFFF));
    const RequestTarget text(ParameterMap{{"{controller_id}", "1a"}});
    EXPECT_FALSE(text.controller().atMost(SATURATED));
}

TEST(RequestTarget, AControllerMarkedMissingIsReadAsTheFirstIndexPastSixteenBits)
{
    RequestTarget path(
        ParameterMap{{RequestTarget::CONTROLLER_ID, "254"}, {RequestTarget::PHYSICAL_DEVICE_ID, "8"}});
    path.markControllerMissing();
    const RequestTarget past(ParameterMap{{RequestTarget::CONTROLLER_ID, "65536"}});
    for (std::uint64_t limit : {std::uint64_t{0xFF}, std::uint64_t{254}, plugins::MAX_CONTROLLER_INDEX,
                                plugins::MAX_CONTROLLER_INDEX + 1, std::uint64_t{0x7FFFFFFF}, SATURATED}) {
        EXPECT_EQ(past.controller().atMost(limit), path.controller().atMost(limit)) << limit;
    }
    EXPECT_FALSE(path.controller().inRange());
    EXPECT_EQ(0u, path.controller().value());
    EXPECT_EQ("254", path.controller().text());
    EXPECT_TRUE(path.controller().decimal());
    EXPECT_TRUE(path.id(RequestTarget::PHYSICAL_DEVICE_ID).inRange());
    RequestTarget none(ParameterMap{{RequestTarget::SERVER_ID, "0"}});
    none.markControllerMissing();
    EXPECT_FALSE(none.controller().present());
}

TEST(RequestTarget, AValueThePathDoesNotHave)
{
    const RequestTarget path(ParameterMap{{"{server_id}", "0"}});
    for (const Identifier& identifier : IDENTIFIERS) {
        const PathId& id = path.id(identifier.name);
        EXPECT_FALSE(id.present()) << identifier.name;
        EXPECT_FALSE(id.decimal()) << identifier.name;
        EXPECT_FALSE(id.inRange()) << identifier.name;
        EXPECT_FALSE(id.atMost(SATURATED)) << identifier.name;
        EXPECT_EQ(0u, id.value()) << identifier.name;
        EXPECT_EQ("", id.text()) << identifier.name;
        EXPECT_EQ(identifier.maximum, id.maximum()) << identifier.name;
        EXPECT_EQ("", path.text(identifier.name)) << identifier.name;
    }
    const RequestTarget none;
    EXPECT_EQ("", none.serverId());
    EXPECT_FALSE(none.controller().present());
    EXPECT_TRUE(none.values().empty());
}

TEST(RequestTarget, TheServerIdAndOtherTextsStayAsTheyCame)
{
    const ParameterMap values = {
        {"{server_id}", "00:1B:44:11:3A:B7"}, {"{action_name}", " Mail Me "}, {"{controller_id}", "0"}};
    const RequestTarget path(values);
    EXPECT_EQ(values, path.values());
    EXPECT_EQ("00:1B:44:11:3A:B7", path.serverId());
    EXPECT_EQ(" Mail Me ", path.text("{action_name}"));
    EXPECT_FALSE(path.id("{action_name}").decimal());
    EXPECT_TRUE(path.controller().inRange());
    EXPECT_EQ("", RequestTarget(ParameterMap{{"{server_id}", ""}}).serverId());
    EXPECT_TRUE(RequestTarget(ParameterMap{{"{server_id}", ""}}).id("{server_id}").present());
}

// The rule for an identifier outside the path: `value` changes only when the
// text is accepted.
TEST(RequestTarget, DecimalIdentifiersOutsideThePath)
{
    struct Case {
        const char* text;
        std::uint32_t maximum;
        bool accepted;
        std::uint32_t value;
    } cases[] = {
        {"0", 65535, true, 0},
        {"007", 65535, true, 7},
        {"65535", 65535, true, 65535},
        {"65536", 65535, false, 0},
        {"4294967295", 0xFFFFFFFFu, true, 4294967295u},
        {"4294967296", 0xFFFFFFFFu, false, 0}, // would wrap to 0 in 32 bits
        {"99999999999999999999999", 65535, false, 0},
        {"", 65535, false, 0},
        {"-1", 65535, false, 0},
        {"+1", 65535, false, 0},
        {"1a", 65535, false, 0},
        {" 1", 65535, false, 0},
        {"0x1", 65535, false, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t value = 12345;
        EXPECT_EQ(c.accepted, plugins::parseDecimalId(c.text, c.maximum, value)) << c.text;
        EXPECT_EQ(c.accepted ? c.value : 12345u, value) << c.text;
    }
}

} // namespace
