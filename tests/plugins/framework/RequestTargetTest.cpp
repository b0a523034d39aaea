// The request target: every path value read once by one rule, each
// identifier within its own range, nothing cut down and nothing thrown.
#include "plugins/framework/RequestTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using plugins::ParameterMap;
using plugins::PathId;
using plugins::PathValue;
using plugins::RequestTarget;

// Each accessor hands out the id of its own kind; no kind converts to
// another, nor the common PathId, a text or a map to a kind or a target.
// (check-id-kinds.sh plants each breach in a source that must then fail.)
using plugins::ControllerId;
using plugins::DeviceId;
using plugins::TargetId;
// Comparing with const references pins two things: the kind, and that the accessor refers to a
// reading held in the target and hands out no copy. The address comparisons further down depend on
// that. decltype does not evaluate its operand, so no target is built for these checks.
static_assert(std::is_same<decltype(RequestTarget().controller()), const ControllerId&>::value, "");
static_assert(std::is_same<decltype(RequestTarget().physicalDevice()), const DeviceId&>::value, "");
static_assert(std::is_same<decltype(RequestTarget().spare()), const DeviceId&>::value, "");
static_assert(std::is_same<decltype(RequestTarget().enclosure()), const plugins::EnclosureId&>::value, "");
static_assert(std::is_same<decltype(RequestTarget().virtualDrive()), const TargetId&>::value, "");
static_assert(std::is_same<decltype(RequestTarget().logicalDrive()), const TargetId&>::value, "");
static_assert(std::is_same<decltype(RequestTarget().driveGroup()), const plugins::DriveGroupId&>::value, "");
static_assert(std::is_same<decltype(RequestTarget().freeSpace()), const plugins::FreeSpaceId&>::value, "");
static_assert(std::is_same<decltype(RequestTarget().event()), const plugins::ElementNumber&>::value, "");
// is_convertible asks about implicit conversion, the kind that happens unnoticed when an argument
// is passed. Building an id from its text explicitly stays possible.
static_assert(!std::is_convertible<const DeviceId&, const ControllerId&>::value, "");
static_assert(!std::is_convertible<const ControllerId&, const DeviceId&>::value, "");
static_assert(!std::is_convertible<const TargetId&, const DeviceId&>::value, "");
static_assert(!std::is_convertible<const plugins::EnclosureId&, const DeviceId&>::value, "");
static_assert(!std::is_convertible<const plugins::DriveGroupId&, const plugins::FreeSpaceId&>::value, "");
// The common reading must not narrow back to a kind. If it did, the untyped result of id() could
// reach a reader of controllers whatever value it was read from.
static_assert(!std::is_convertible<const PathId&, const ControllerId&>::value, "");
static_assert(!std::is_convertible<std::string, ControllerId>::value, "");
static_assert(!std::is_convertible<ParameterMap, RequestTarget>::value, "");
// The one direction that has to work. Shared code can take a const PathId& and be handed a reading
// of a specific kind.
static_assert(std::is_convertible<const DeviceId&, const PathId&>::value,
              "a reader of any id takes every kind");

// The number given for digits too large for 64 bits. It is also a real value, so the text
// 18446744073709551615 and the one above it read alike.
constexpr std::uint64_t SATURATED = std::numeric_limits<std::uint64_t>::max();

// One row ties together the braced name in the route, its PathValue and its range, so that the
// tests can go through the identifiers in a loop.
struct Identifier {
    const char* name;
    PathValue which;
    // Inclusive: 65535 is still in range for a controller and 65536 is not. The table has four
    // such limits, the largest values of 8, 16 and 32 unsigned bits and of a signed 32-bit
    // integer.
    std::uint64_t maximum;
};

// Every numeric value of the route templates, and one that has no range of its own.
const std::vector<Identifier> IDENTIFIERS = {
    {"{controller_id}", PathValue::Controller, 65535},
    {"{physical_device_id}", PathValue::PhysicalDevice, 65535},
    {"{spare_id}", PathValue::Spare, 65535},
    {"{enclosure_id}", PathValue::Enclosure, 65535},
    {"{virtualdrive_id}", PathValue::VirtualDrive, 255},
    {"{logicaldrive_id}", PathValue::LogicalDrive, 255},
    {"{drivegroup_id}", PathValue::DriveGroup, 4294967295u},
    {"{freespace_id}", PathValue::FreeSpace, 4294967295u},
    {"{phy_id}", PathValue::Phy, 2147483647},
    {"{lane_id}", PathValue::Lane, 2147483647},
    {"{connector_id}", PathValue::Connector, 2147483647},
    {"{event_id}", PathValue::Event, 2147483647},
    {"{file_id}", PathValue::File, 4294967295u},
};

// The expected reading before any range is applied. The range is worked out in the test for each
// identifier, so one list of texts serves them all.
struct Value {
    std::string text;
    // True for one or more ASCII digits and nothing else. Signs, spaces, exponents and the empty
    // text make it false.
    bool decimal;
    std::uint64_t number; // when decimal
};

// The texts sit on both sides of each limit, and leading zeros show that length does not decide:
// 065536 is 65536. The last entry gives its length explicitly, because without it the string would
// end at the zero byte and become a valid 1.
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

// Crosses the two tables. For 256 the controller is in range and gives the value 256, while a
// virtual drive, limited to 255, is out of range and gives the value 0 although its number stays
// 256.
TEST(RequestTarget, EveryValueAgainstEveryIdentifier)
{
    for (const Identifier& identifier : IDENTIFIERS) {
        EXPECT_EQ(identifier.maximum, RequestTarget::maximumOf(identifier.which)) << identifier.name;
        EXPECT_STREQ(identifier.name, RequestTarget::nameOf(identifier.which));
        for (const Value& value : VALUES) {
            const RequestTarget path(ParameterMap{{identifier.name, value.text}});
            const PathId& id = path.id(identifier.which);
            const std::string where = std::string(identifier.name) + " = '" + value.text + "'";
            // The saturated number needs no special case: it is larger than every maximum in the
            // table, so digits past 64 bits come out as out of range.
            const bool inRange = value.decimal && value.number <= identifier.maximum;
            // Present means that the path has the value, even when its text is empty or
            // unreadable. Absence is tested separately below.
            EXPECT_TRUE(id.present()) << where;
            EXPECT_EQ(value.text, id.text()) << where;
            EXPECT_EQ(value.decimal, id.decimal()) << where;
            EXPECT_EQ(inRange, id.inRange()) << where;
            EXPECT_EQ(identifier.maximum, id.maximum()) << where;
            // number() keeps what the digits say even beyond the range, and is 0 when the text is
            // not decimal.
            EXPECT_EQ(value.decimal ? value.number : 0, id.number()) << where;
            // value() gives the number when it is in range and 0 otherwise. Since 0 is also a
            // valid id, a caller has to ask inRange() to tell the two apart.
            EXPECT_EQ(inRange ? value.number : 0, id.value()) << where;
        }
    }
}

TEST(RequestTarget, EachTypedAccessorIsTheValueItsKeyNames)
{
    // The accessors return different kinds, but a reference to a kind converts to a reference to
    // PathId without a copy. One function type can therefore hold them all and still give the
    // address of the stored reading.
    struct Accessor {
        PathValue which;
        std::function<const PathId&(const RequestTarget&)> read;
    };
    const std::vector<Accessor> accessors = {
        {PathValue::Controller, &RequestTarget::controller},
        {PathValue::PhysicalDevice, &RequestTarget::physicalDevice},
        {PathValue::Spare, &RequestTarget::spare},
        {PathValue::Enclosure, &RequestTarget::enclosure},
        {PathValue::VirtualDrive, &RequestTarget::virtualDrive},
        {PathValue::LogicalDrive, &RequestTarget::logicalDrive},
        {PathValue::DriveGroup, &RequestTarget::driveGroup},
        {PathValue::FreeSpace, &RequestTarget::freeSpace},
        {PathValue::Phy, &RequestTarget::phy},
        {PathValue::Lane, &RequestTarget::lane},
        {PathValue::Connector, &RequestTarget::connector},
        {PathValue::Event, &RequestTarget::event},
    };
    // Every value different, so a value read from another's slot shows.
    ParameterMap values;
    // Numbering from 1 gives the values "1" to "12" in the order of the list, so the text that
    // comes back tells which slot was read.
    for (std::size_t i = 0; i < accessors.size(); ++i) {
        values[RequestTarget::nameOf(accessors[i].which)] = std::to_string(i + 1);
    }
    const RequestTarget path(values);
    for (std::size_t i = 0; i < accessors.size(); ++i) {
        const PathId& read = accessors[i].read(path);
        // The address is compared, not just the content: the typed accessor and id() have to give
        // the same stored object, so the two ways of reading cannot drift apart.
        EXPECT_EQ(&path.id(accessors[i].which), &read) << RequestTarget::nameOf(accessors[i].which);
        EXPECT_EQ(std::to_string(i + 1), read.text()) << RequestTarget::nameOf(accessors[i].which);
        EXPECT_EQ(RequestTarget::maximumOf(accessors[i].which), read.maximum());
    }
}

TEST(RequestTarget, AResourceMayReadAnIdentifierWiderOrNarrower)
{
    // The two values lie on either side of their ranges: 70000 is above the controller's 65535,
    // while 2147483648 is well within the drive group's 32 bits.
    const RequestTarget path(ParameterMap{{"{controller_id}", "70000"}, {"{drivegroup_id}", "2147483648"}});
    EXPECT_FALSE(path.controller().inRange());
    // atMost() compares the full number with the caller's limit and leaves the identifier's own
    // range aside. So 70000 passes here though inRange() refuses it.
    EXPECT_TRUE(path.controller().atMost(0x7FFFFFFF));
    EXPECT_FALSE(path.controller().atMost(69999));
    EXPECT_TRUE(path.driveGroup().inRange());
    // 0x7FFFFFFF is 2147483647, one less than the value read, so a resource with the narrower
    // limit refuses an id that is within the path's range.
    EXPECT_FALSE(path.driveGroup().atMost(0x7FFFFFFF));
    const RequestTarget wrapping(ParameterMap{{"{controller_id}", "4294967296"}});
    // 4294967296 is one past the limit. Cut to 32 bits it would be 0 and pass, so the comparison
    // has to be made on the full number.
    EXPECT_FALSE(wrapping.controller().atMost(0xFFFFFFFF));
    const RequestTarget text(ParameterMap{{"{controller_id}", "1a"}});
    // Even the largest possible limit does not admit a text that is not decimal. Its number is 0,
    // so atMost() has to check more than the number.
    EXPECT_FALSE(text.controller().atMost(SATURATED));
}

TEST(RequestTarget, AControllerMarkedMissingIsReadAsTheFirstIndexPastSixteenBits)
{
    RequestTarget path(
        ParameterMap{{RequestTarget::CONTROLLER_ID, "254"}, {RequestTarget::PHYSICAL_DEVICE_ID, "8"}});
    // The path names controller 254, which is in range until it is marked. The mark changes how
    // the reading answers without touching the text.
    path.markControllerMissing();
    const RequestTarget past(ParameterMap{{RequestTarget::CONTROLLER_ID, "65536"}});
    for (std::uint64_t limit : {std::uint64_t{0xFF}, std::uint64_t{254}, plugins::MAX_CONTROLLER_INDEX,
                                plugins::MAX_CONTROLLER_INDEX + 1, std::uint64_t{0x7FFFFFFF}, SATURATED}) {
        // The marked 254 must answer each limit as a real 65536 does: refused at 254, although the
        // text says 254, and accepted at 0x7FFFFFFF. A resource that allows wider indexes
        // therefore treats a missing controller like one with a large index.
        EXPECT_EQ(past.controller().atMost(limit), path.controller().atMost(limit)) << limit;
    }
    EXPECT_FALSE(path.controller().inRange());
    EXPECT_EQ(0u, path.controller().value());
    // The text and its decimal form survive the mark, so what the client sent can still be read
    // back. Range and value are what change.
    EXPECT_EQ("254", path.controller().text());
    EXPECT_TRUE(path.controller().decimal());
    // The mark concerns the controller alone; the drive named in the same path keeps its reading.
    EXPECT_TRUE(path.physicalDevice().inRange());
    RequestTarget none(ParameterMap{{RequestTarget::SERVER_ID, "0"}});
    none.markControllerMissing();
    // Marking must not invent a value: a path without a controller still has none afterwards.
    EXPECT_FALSE(none.controller().present());
}

TEST(RequestTarget, AValueThePathDoesNotHave)
{
    // The map has a server and none of the identifiers, so each lookup in the loop has to report
    // absence without throwing.
    const RequestTarget path(ParameterMap{{"{server_id}", "0"}});
    for (const Identifier& identifier : IDENTIFIERS) {
        const PathId& id = path.id(identifier.which);
        EXPECT_FALSE(id.present()) << identifier.name;
        EXPECT_FALSE(id.decimal()) << identifier.name;
        EXPECT_FALSE(id.inRange()) << identifier.name;
        // Absent is not the same as 0: although the value reads as 0, even the largest limit
        // refuses it.
        EXPECT_FALSE(id.atMost(SATURATED)) << identifier.name;
        EXPECT_EQ(0u, id.value()) << identifier.name;
        EXPECT_EQ("", id.text()) << identifier.name;
        // The range belongs to the identifier and not to the text, so it is known even when the
        // path has no value.
        EXPECT_EQ(identifier.maximum, id.maximum()) << identifier.name;
    }
    const RequestTarget none;
    EXPECT_EQ("", none.serverId());
    EXPECT_FALSE(none.namesServer());
    EXPECT_TRUE(path.namesServer());
    const RequestTarget empty(ParameterMap{{"{server_id}", ""}});
    EXPECT_TRUE(empty.namesServer()); // named, though empty: the session is checked against ""
    EXPECT_EQ("", empty.serverId());
    // The request core reads it from the route's values alike, without a target.
    EXPECT_EQ(nullptr, RequestTarget::serverIdIn(ParameterMap{{"{controller_id}", "0"}}));
    // The map is a named variable, so it is still alive when the pointer obtained from it is
    // dereferenced.
    const ParameterMap emptyServer{{"{server_id}", ""}};
    // ASSERT ends the test on a null pointer, so the dereference after it is not reached.
    ASSERT_NE(nullptr, RequestTarget::serverIdIn(emptyServer));
    EXPECT_EQ("", *RequestTarget::serverIdIn(emptyServer));
    EXPECT_EQ("0", *RequestTarget::serverIdIn(path.values()));
    EXPECT_FALSE(none.controller().present());
    EXPECT_TRUE(none.values().empty());
}

TEST(RequestTarget, TheServerIdAndOtherTextsStayAsTheyCame)
{
    const ParameterMap values = {
        {"{server_id}", "00:1B:44:11:3A:B7"}, {"{action_name}", " Mail Me "}, {"{controller_id}", "0"}};
    const RequestTarget path(values);
    // The map is kept whole, and reading the ids out of it must not alter an entry.
    EXPECT_EQ(values, path.values());
    EXPECT_EQ("00:1B:44:11:3A:B7", path.serverId());
    // The spaces at both ends and the capitals have to survive, since the name is handed on as
    // text and not as a number.
    EXPECT_EQ(" Mail Me ", path.actionName());
    EXPECT_FALSE(path.id(PathValue::ActionName).decimal());
    EXPECT_TRUE(path.controller().inRange());
    EXPECT_EQ("", RequestTarget(ParameterMap{{"{server_id}", ""}}).serverId());
    // An empty server id counts as present, the same rule as for the numeric identifiers.
    EXPECT_TRUE(RequestTarget(ParameterMap{{"{server_id}", ""}}).id(PathValue::Server).present());
}

// The rule for an identifier outside the path: `value` changes only when the
// text is accepted.
TEST(RequestTarget, DecimalIdentifiersOutsideThePath)
{
    // Here value is the expected result of an accepted text. In the refused rows it is a
    // placeholder that the test does not use.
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
        // Starts at a number that no accepted row expects, so a refused text that still wrote a 0
        // would be noticed. Without it, a wrongly written 0 could pass for an untouched variable.
        std::uint32_t value = 12345;
        EXPECT_EQ(c.accepted, plugins::parseDecimalId(c.text, c.maximum, value)) << c.text;
        EXPECT_EQ(c.accepted ? c.value : 12345u, value) << c.text;
    }
}

// Each accessor reads its own value of the template and no other: a target
// holding every value, each with a text of its own.
TEST(RequestTarget, EveryAccessorReadsItsOwnValue)
{
    using Text = std::function<const std::string&(const RequestTarget&)>;
    // The lambdas state their return type on purpose. Left to deduction they would return a
    // std::string by value, and the reference that comes out of the function object would not
    // refer to the text stored in the target.
    const std::vector<std::pair<const char*, Text>> accessors = {
        {"{server_id}", [](const RequestTarget& t) -> const std::string& { return t.serverId(); }},
        {"{controller_id}",
         [](const RequestTarget& t) -> const std::string& { return t.controller().text(); }},
        {"{physical_device_id}",
         [](const RequestTarget& t) -> const std::string& { return t.physicalDevice().text(); }},
        {"{spare_id}", [](const RequestTarget& t) -> const std::string& { return t.spare().text(); }},
        {"{enclosure_id}", [](const RequestTarget& t) -> const std::string& { return t.enclosure().text(); }},
        {"{virtualdrive_id}",
         [](const RequestTarget& t) -> const std::string& { return t.virtualDrive().text(); }},
        {"{logicaldrive_id}",
         [](const RequestTarget& t) -> const std::string& { return t.logicalDrive().text(); }},
        {"{drivegroup_id}",
         [](const RequestTarget& t) -> const std::string& { return t.driveGroup().text(); }},
        {"{freespace_id}", [](const RequestTarget& t) -> const std::string& { return t.freeSpace().text(); }},
        {"{phy_id}", [](const RequestTarget& t) -> const std::string& { return t.phy().text(); }},
        {"{lane_id}", [](const RequestTarget& t) -> const std::string& { return t.lane().text(); }},
        {"{connector_id}", [](const RequestTarget& t) -> const std::string& { return t.connector().text(); }},
        {"{event_id}", [](const RequestTarget& t) -> const std::string& { return t.event().text(); }},
        {"{managedservers_id}",
         [](const RequestTarget& t) -> const std::string& { return t.managedServer(); }},
        {"{user_id}", [](const RequestTarget& t) -> const std::string& { return t.user(); }},
        {"{action_name}", [](const RequestTarget& t) -> const std::string& { return t.actionName(); }},
        {"{event_code}", [](const RequestTarget& t) -> const std::string& { return t.eventCode(); }},
        {"{severity_code}", [](const RequestTarget& t) -> const std::string& { return t.severityCode(); }},
    };
    ParameterMap every;
    // Walks the PathValues by number, which relies on them running from 0 to PATH_VALUE_COUNT - 1
    // without a gap. The number doubles as the text, so no two values share one.
    for (std::size_t i = 0; i < plugins::PATH_VALUE_COUNT; ++i) {
        const char* name = RequestTarget::nameOf(static_cast<PathValue>(i));
        every.emplace(name, std::to_string(i));
    }
    const RequestTarget path(every);
    for (const auto& accessor : accessors) {
        EXPECT_EQ(every.at(accessor.first), accessor.second(path)) << accessor.first;
        PathValue which;
        // Fills which from the braced name. The assertion comes first because which has no value
        // if the name is not known.
        ASSERT_TRUE(RequestTarget::valueNamed(accessor.first, which)) << accessor.first;
        // The same address, not just the same text, shows that the accessor and id() read one
        // slot.
        EXPECT_EQ(&path.id(which).text(), &accessor.second(path)) << accessor.first;
    }
    // A name that is no value of the routes stays in the map only.
    PathValue which;
    EXPECT_FALSE(RequestTarget::valueNamed("{controllerid}", which));
    // The braces are part of the name, so the bare word is not recognised.
    EXPECT_FALSE(RequestTarget::valueNamed("controller_id", which));
    const RequestTarget misspelt(ParameterMap{{"{controllerid}", "1"}});
    // A misspelt key leaves the real identifier absent instead of being matched loosely, while the
    // map still has the text under the key as given.
    EXPECT_FALSE(misspelt.controller().present());
    EXPECT_EQ("1", misspelt.values().at("{controllerid}"));
}

// Every braced name of the route rows (docs/ROUTES.md, checked against the
// rows themselves) has its PathValue, and every PathValue is used by a row:
// a route with a new name gets its accessor before it gets a handler.
TEST(RequestTarget, TheRouteRowsNameNoOtherValues)
{
    std::ifstream routes(ORVIK_ROUTES_DOC);
    // Stops with the path in the message if the list of routes cannot be opened, before an empty
    // text could be searched.
    ASSERT_TRUE(routes.good()) << ORVIK_ROUTES_DOC;
    // The extra parentheses around the first iterator matter: without them the line would be
    // parsed as the declaration of a function and not as a string.
    const std::string text((std::istreambuf_iterator<char>(routes)), std::istreambuf_iterator<char>());
    const std::regex braced("\\{[A-Za-z0-9_]+\\}");
    // A name is used by many rows; the set keeps it once, which is why the count further down can
    // only be 0 or 1.
    std::set<std::string> named;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), braced); it != std::sregex_iterator();
         ++it) {
        named.insert(it->str());
    }
    // If the pattern matched nothing, the next loop would have nothing to check and would pass, so
    // an empty set is a failure here.
    ASSERT_FALSE(named.empty());
    // From the document to the code: a name used in a route has to be known to valueNamed().
    for (const std::string& name : named) {
        PathValue which;
        EXPECT_TRUE(RequestTarget::valueNamed(name, which)) << name << " has no PathValue";
    }
    // From the code to the document: a PathValue that no route uses fails here, so removing the
    // last route with a name means removing its PathValue too.
    for (std::size_t i = 0; i < plugins::PATH_VALUE_COUNT; ++i) {
        const char* name = RequestTarget::nameOf(static_cast<PathValue>(i));
        EXPECT_EQ(1u, named.count(name)) << name << " is named by no route row";
    }
}

// The lenient reading: what C's strtoll gives, never throwing.
TEST(RequestTarget, LeadingIntegers)
{
    // The two ends at which the lenient reading stops. 9223372036854775808 is one past the upper
    // end and reads as MAX; it must not wrap to a negative number.
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    // Leading white space and one sign are accepted, then digits are read up to the first other
    // character: "  12x" gives 12 and "1-EC" gives 1. A text without digits at its start gives 0,
    // so 0 does not tell whether a number was there.
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"42", 42},
        {"007", 7},
        {"  12x", 12},
        {"\t3", 3},
        {"-5", -5},
        {"+7", 7},
        {"1E", 1},
        {"1-EC", 1},
        {"5 6", 5},
        {"x5", 0},
        {"9223372036854775807", MAX},
        {"9223372036854775808", MAX},
        {"18446744073709551615", MAX},
        {"-9223372036854775808", MIN},
        {"-99999999999999999999", MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, plugins::leadingInteger(c.text)) << c.text;
    }
}

// The resources that read a query value or a RAID level with C's atoi or
// strtol read it through leadingInteger, and the event history's offset
// through the path rule: the same values for every text. (glibc's atoi is
// strtol cut to an int; strtol is compared where atoi would overflow.)
TEST(RequestTarget, TheSharedReadersGiveWhatTheCReadersGave)
{
    const struct {
        const char* text;
        // Marks the texts whose number an int can hold. C leaves atoi undefined beyond that, so
        // the comparison with it is made for these rows only.
        bool fitsAnInt;
    } lenient[] = {
        {"", true},
        {"  ", true},
        {"abc", true},
        {"0", true},
        {"1", true},
        {"12abc", true},
        {"-1", true},
        {"+3", true},
        {" \t7", true},
        {"0x10", true},
        {"1e3", true},
        {"255", true},
        {"256", true},
        {"257", true},
        {"-256", true},
        {"2147483647", true},
        {"-2147483648", true},
        {"2147483648", false},
        {"4294967297", false},
        {"-2147483649", false},
        {"9223372036854775807", false},
        {"9223372036854775808", false},
        {"99999999999999999999", false},
        {"-99999999999999999999", false},
    };
    for (const auto& c : lenient) {
        // The base is fixed at 10, so "0x10" stops at the x and gives 0 instead of 16. The result
        // is kept as a long, since narrowing it here would hide a difference in the upper bits.
        const long c64 = std::strtol(c.text, nullptr, 10);
        EXPECT_EQ(c64, plugins::leadingInteger(c.text)) << c.text;
        // A byte (a query flag, a RAID level) and an int (a display id).
        EXPECT_EQ(static_cast<std::uint8_t>(static_cast<unsigned long>(c64)),
                  static_cast<std::uint8_t>(plugins::leadingInteger(c.text)))
            << c.text;
        // The callers narrow the result, so the narrowed values are compared too. 4294967297
        // becomes 1 as an int, and 257 becomes 1 as a byte.
        EXPECT_EQ(static_cast<int>(c64), static_cast<int>(plugins::leadingInteger(c.text))) << c.text;
        if (c.fitsAnInt) {
            EXPECT_EQ(static_cast<std::uint8_t>(std::atoi(c.text)),
                      static_cast<std::uint8_t>(plugins::leadingInteger(c.text)))
                << c.text;
        }
    }
    // Decimal digits alone, as the event history's offset is checked first.
    for (const char* digits : {"0", "007", "4294967296", "9223372036854775808", "18446744073709551615",
                               "18446744073709551616", "99999999999999999999999"}) {
        // Built directly from a text and a limit, without a path. With the largest limit the range
        // plays no part and just the reading of the digits is tested.
        const PathId read(digits, SATURATED);
        EXPECT_TRUE(read.decimal()) << digits;
        // strtoull also stops at the largest 64-bit value when the digits go beyond it, so
        // 18446744073709551616 has to give the same number on both sides.
        EXPECT_EQ(std::strtoull(digits, nullptr, 10), read.number()) << digits;
    }
}

} // namespace
