// The personality, behaviour and profile operations in-process: the mode
// vocabulary, the descriptors per controller state, the behaviour record
// each change writes, and the profile a change names.
#include "plugins/controlleroperations/ModeVocabulary.h"
#include "plugins/controlleroperations/OperationsFixture.h"

#include "controllerlib/records/CtrlInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace opstest;
using namespace plugins::ctrlops;

// Byte offsets taken from the record layout itself, so the tests follow it if a field moves. Each
// is used with setCtrlInfo to switch one controller ability or state.
constexpr std::size_t SUPPORT = drovex::ctrlinfo::kAdapterOperations3SupportPersonalityChange.offset;
constexpr std::size_t PROFILES = drovex::ctrlinfo::kAdapterOperations5SupportProfileChange.offset;
constexpr std::size_t STATUS = drovex::ctrlinfo::kStatusCacheIsPinned.offset;

// Turns a JSON array into plain strings, so that a test compares content, order and length in one
// step. Every element has to be a JSON string.
std::vector<std::string> textsOf(const json::Array& array)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < array.Size(); ++i) {
        result.push_back(array[i].CastTo<json::String>().Value());
    }
    return result;
}

// A behaviour record: option, EPDParams word, byte-12 word, allowed-options map.
std::vector<std::uint8_t> behavior(std::uint16_t option, std::uint16_t params, std::uint16_t flags12 = 0,
                                   std::uint16_t options = 0)
{
    std::vector<std::uint8_t> record(16, 0);
    // Stores a word low byte first: an options word of 0x0061 puts 0x61 at byte 14 and 0 at byte
    // 15. Bytes that no field covers stay 0, so whole records can be compared.
    const auto put = [&](std::size_t at, std::uint16_t v) {
        record[at] = static_cast<std::uint8_t>(v);
        record[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put(6, option);
    put(8, params);
    put(12, flags12);
    put(14, options);
    return record;
}

using ModeOperationsTest = OperationsFixture;

TEST(ModeVocabularyTest, TextsAndCodes)
{
    // The known codes are single bits, but the lookup does not combine them: 3 is not "RAID and
    // HBA" but "NONE", like any code without a name.
    const std::pair<int, const char*> personalities[] = {{0, "NONE"}, {1, "RAID"}, {2, "HBA"},  {3, "NONE"},
                                                         {4, "SDS"},  {8, "JBOD"}, {16, "NONE"}};
    for (const auto& p : personalities) {
        EXPECT_EQ(p.second, personalityText(static_cast<std::uint8_t>(p.first))) << p.first;
    }
    const std::pair<int, const char*> options[] = {{0, "NONE"},
                                                   {1, "Single SSC R0"},
                                                   {2, "RAID-0"},
                                                   {3, "SSC and non-SSC RO"},
                                                   {4, "Single R0 with all PDs"},
                                                   {5, "EPD"},
                                                   {6, "JBOD"},
                                                   {7, "NONE"},
                                                   {65535, "NONE"}};
    for (const auto& o : options) {
        EXPECT_EQ(o.second, behaviorOptionText(static_cast<std::uint16_t>(o.first))) << o.first;
    }
    // The reverse lookup is exact: case and a leading blank count, and "RAID" is a personality,
    // not a behaviour option. 65535 means "no such text", which keeps it apart from "NONE", a
    // valid text with the value 0.
    const std::pair<const char*, int> values[] = {{"NONE", 0},     {"RAID-0", 2},  {"JBOD", 6},
                                                  {"RAID", 65535}, {"epd", 65535}, {" EPD", 65535},
                                                  {"", 65535}};
    for (const auto& v : values) {
        EXPECT_EQ(v.second, behaviorOptionValue(v.first)) << v.first;
        EXPECT_EQ(v.second != 65535, isBehaviorOptionText(v.first)) << v.first;
    }
    // The SMART mode sits in bits 5 and 6 of the parameter word: 0x60 >> 5 is 3, 0x40 >> 5 is 2.
    // 0x9F sets every other bit of the low byte and still reads as "DEFAULT", so the neighbouring
    // bits must be masked off.
    const std::pair<int, const char*> smart[] = {
        {0x60, "RECOVERED-ERROR"}, {0x20, "DISABLED"}, {0x9F, "DEFAULT"}, {0x40, "UNIT-ATTENTION"}};
    for (const auto& s : smart) {
        EXPECT_EQ(s.second, smartModeText(behavior(0, static_cast<std::uint16_t>(s.first)))) << s.first;
    }
    EXPECT_EQ(2, smartModeValue("UNIT-ATTENTION"));
    // An unknown text gives 0, the same value as the default mode. The result alone cannot tell a
    // wrong text, so a change request has to check the text itself, as the "OFF" case further down
    // does.
    EXPECT_EQ(0, smartModeValue("unit-attention"));
    EXPECT_EQ(0, smartModeValue(""));
    EXPECT_EQ(3, smartModeValue("RECOVERED-ERROR"));
}

TEST_F(ModeOperationsTest, PersonalityDescriptorFollowsTheTransitionTable)
{
    // The mask bits are personality codes. With RAID (1) in force, entry {1, 0x06} allows 0x02 HBA
    // and 0x04 SDS, and the mode in force comes last. An entry for another code is ignored. 0x12
    // adds the unnamed bit 0x10 as "NONE", and a second entry for the same code adds its modes to
    // the list. With support 2 the last entry is "NONE" and no change is allowed.
    struct Case {
        std::uint8_t support;
        std::vector<std::uint8_t> entries; // code, mask pairs
        std::vector<std::string> allowedMode;
        bool allowed;
    } cases[] = {
        {1, {1, 0x06}, {"HBA", "SDS", "RAID"}, true},
        {1, {}, {"NONE"}, false},
        {1, {2, 0x01}, {"NONE"}, false},
        {2, {1, 0x02}, {"HBA", "NONE"}, false},
        {1, {1, 0x12, 1, 0x08}, {"HBA", "NONE", "JBOD", "RAID"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.support) << " " << c.allowedMode.size());
        setCtrlInfo(SUPPORT, static_cast<std::uint8_t>(0x20 | c.support));
        // The record is rebuilt for each case, so no pair of an earlier one stays behind. Byte 0
        // is the personality in force, byte 1 a pending one, and the pairs start at byte 8, which
        // leaves room for eight.
        opsState().personality.assign(24, 0);
        opsState().personality[0] = 1;
        std::copy(c.entries.begin(), c.entries.end(), opsState().personality.begin() + 8);
        Answer a = call(RestApi::GET, path("0", "0", "PERSONALITY"));
        ASSERT_EQ(200, a.status);
        json::Object& value = a.body["value"];
        EXPECT_EQ(c.allowedMode, textsOf(value["parameters"]["allowedMode"]));
        EXPECT_EQ(std::vector<bool>{c.allowed}, bools(value["properties"], "isAllowed"));
        // The reboot hint is repeated once for each listed mode, while isAllowed appears a single
        // time.
        EXPECT_EQ(std::vector<bool>(c.allowedMode.size(), true),
                  bools(value["properties"], "isRebootRequired"));
        EXPECT_EQ("RAID", value["parameters"]["mode"].CastTo<json::String>().Value());
        EXPECT_FALSE(hasMember(value["parameters"], "pendingRequest"));
    }
    // A pending change.
    opsState().personality[1] = 2;
    Answer a = call(RestApi::GET, path("0", "0", "PERSONALITY"));
    EXPECT_EQ("PENDING", a.body["value"]["properties"]["state"].CastTo<json::String>().Value());
    EXPECT_EQ("HBA", a.body["value"]["parameters"]["pendingRequest"].CastTo<json::String>().Value());

    // No support: refused before the record is read; 3 and pinned cache refused after it.
    setCtrlInfo(SUPPORT, 0x20);
    a = call(RestApi::GET, path("0", "0", "PERSONALITY"));
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, code(a.body));
    EXPECT_EQ((std::vector<std::string>{"getControllerInfo"}), opsState().log);
    setCtrlInfo(SUPPORT, 0x23);
    EXPECT_EQ(400, call(RestApi::GET, path("0", "0", "PERSONALITY")).status);
    // Support 3 is refused as well, but only after a second command has been sent.
    EXPECT_EQ(2u, opsState().log.size());
    setCtrlInfo(SUPPORT, 0x21);
    // Bit 0x20 of the status byte marks pinned cache. It blocks the descriptor and the change
    // alike, even with support 1, and no set command goes out.
    setCtrlInfo(STATUS, 0x20);
    EXPECT_EQ(400, call(RestApi::GET, path("0", "0", "PERSONALITY")).status);
    EXPECT_EQ(400, call(RestApi::POST, path("0", "0", "PERSONALITY"),
                        R"({"action": "CHANGE", "parameters": {"mode": "HBA"}})")
                       .status);
    EXPECT_TRUE(changes().empty());
}

TEST_F(ModeOperationsTest, PersonalityChangeSendsTheCodeAndTheRebootHint)
{
    // The text is translated to its personality code before it is sent; a code of 0 would mean the
    // text was not recognised.
    const std::pair<const char*, int> modes[] = {{"RAID", 1}, {"SDS", 4}, {"HBA", 2}, {"JBOD", 8}};
    for (const auto& m : modes) {
        Answer a = call(RestApi::POST, path("0", "0", "PERSONALITY"),
                        std::string(R"({"action": "CHANGE", "parameters": {"mode": ")") + m.first + "\"}}");
        EXPECT_EQ(200, a.status);
        EXPECT_EQ(m.second, opsState().personalitySent);
    }
    // The mode and the action are matched with their case. "NONE" is a text the descriptor can
    // show, but not a mode to change to. Each of these bodies is refused before a set command is
    // sent.
    for (const char* body :
         {R"({"action": "CHANGE", "parameters": {"mode": "raid"}})",
          R"({"action": "change", "parameters": {"mode": "RAID"}})",
          R"({"action": "CHANGE", "parameters": {"mode": "NONE"}})", R"({"action": "CHANGE"})", R"({})"}) {
        Answer a = call(RestApi::POST, path("0", "0", "PERSONALITY"), body);
        EXPECT_EQ(400, a.status) << body;
        EXPECT_EQ(69637u, code(a.body)) << body;
        EXPECT_TRUE(changes().empty()) << body;
    }
    // Status 116 of the set command is no failure: the request answers 200 with a first status of
    // 0, a second one of 69642 and a value that says a reboot is required.
    opsState().failures = {{"setControllerPersonalityInfo", 116}};
    Answer a = call(RestApi::POST, path("0", "0", "PERSONALITY"),
                    R"({"action": "CHANGE", "parameters": {"mode": "HBA"}})");
    ASSERT_EQ(200, a.status);
    ASSERT_TRUE(hasMember(a.body, "value"));
    const json::Array& status = a.body["status"];
    ASSERT_EQ(2u, status.Size());
    EXPECT_EQ(0u, code(a.body));
    EXPECT_EQ(69642u, static_cast<const json::UInt64&>(status[std::size_t{1}]["code"]).Value());
    EXPECT_TRUE(a.body["value"]["isRebootRequired"].CastTo<json::Boolean>().Value());
}

TEST_F(ModeOperationsTest, BehaviorDescriptorOfSeveralOptions)
{
    // Options 0, 5 and 6 offered; 5 in force.
    opsState().behavior = behavior(5, 0, 1 << 3, 0x0061);
    opsState().behaviorSupported[0] = behavior(0, 0x0060); // read with mode 0: the option in force
    opsState().behaviorValues[0] = behavior(5, 0x0040);
    // For each option, the supported record decides which switches the entry lists and the values
    // record gives their defaults. Option 5 supports only 0x0060, the SMART field, so its entry
    // has that single member.
    opsState().behaviorSupported[6] = behavior(0, 1 << 8, 1 << 2);
    opsState().behaviorValues[6] = behavior(6, 1 << 8, 0);
    Answer a = call(RestApi::GET, path("0", "0", "BEHAVIOR"));
    ASSERT_EQ(200, a.status);
    json::Object& value = a.body["value"];
    const json::Array& entries = value["parameters"]["allowed"];
    ASSERT_EQ(3u, entries.Size());
    // Option 0 is read with mode 0 too; its text is "NONE", listed without switches.
    const json::Object& none = entries[std::size_t{0}];
    EXPECT_EQ("NONE", none["mode"].CastTo<json::String>().Value());
    EXPECT_FALSE(hasMember(none, "parameters"));
    const json::Object& epd = entries[std::size_t{1}];
    EXPECT_EQ("EPD", epd["mode"].CastTo<json::String>().Value());
    // The values read with mode 0 hold 0x0040, and 0x0040 >> 5 is 2, the code of "UNIT-ATTENTION".
    EXPECT_EQ("UNIT-ATTENTION", epd["parameters"]["smartMode"]["default"].CastTo<json::String>().Value());
    EXPECT_EQ(1u, epd["parameters"].CastTo<json::Object>().Size());
    const json::Object& jbod = entries[std::size_t{2}];
    EXPECT_TRUE(jbod["parameters"]["enableSESManagement"]["default"].CastTo<json::Boolean>().Value());
    EXPECT_TRUE(jbod["parameters"]["enableMultipath"]["default"].CastTo<json::Boolean>().Value());
    EXPECT_EQ(std::vector<bool>{true}, bools(value["properties"], "isAllowed"));
    EXPECT_EQ(std::vector<bool>{true}, bools(value["properties"], "isRebootRequired"));
    EXPECT_NE(std::find(opsState().log.begin(), opsState().log.end(), "getControllerAutoConfig:1:6"),
              opsState().log.end());
    // Option 5 is in force, so its values are asked for with mode 0 and a read with its own number
    // must not happen. Option 6, which is not in force, is read with 6.
    EXPECT_EQ(std::find(opsState().log.begin(), opsState().log.end(), "getControllerAutoConfig:1:5"),
              opsState().log.end());

    // A failing per-option read makes that entry "NONE"; the answer stays a success.
    opsState().failures = {{"getControllerPersonalityModeSupportedParams:6", 12}};
    a = call(RestApi::GET, path("0", "0", "BEHAVIOR"));
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(
        "NONE",
        a.body["value"]["parameters"]["allowed"][std::size_t{2}]["mode"].CastTo<json::String>().Value());
    opsState().failures.clear();
    // The map not valid: one "NONE" entry, not allowed.
    opsState().behavior = behavior(5, 0, 1 << 3, 0x0060);
    a = call(RestApi::GET, path("0", "0", "BEHAVIOR"));
    EXPECT_EQ(1u, a.body["value"]["parameters"]["allowed"].CastTo<json::Array>().Size());
    EXPECT_EQ(std::vector<bool>{false}, bools(a.body["value"]["properties"], "isAllowed"));
}

TEST_F(ModeOperationsTest, BehaviorDescriptorOfOneOptionAndTheFixedForm)
{
    // The change is offered only when the controller supports it, no cache is pinned and the
    // personality is SDS. The fixed form still lists the switches but asks for no reboot, so the
    // last two flags do not simply follow the first.
    struct Case {
        std::uint8_t support;
        std::uint8_t personality;
        std::uint8_t pinned;
        bool allowed;
        bool switches;
        bool reboot;
    } cases[] = {
        {1, 4, 0, true, true, true},      // SDS with EPD in force
        {1, 1, 0, false, false, true},    // RAID: the mode only
        {0, 4, 0, false, true, false},    // no support: the fixed form
        {1, 4, 0x20, false, true, false}, // pinned cache: the fixed form
    };
    for (const Case& c : cases) {
        // The casts print numbers; std::uint8_t values would show up as characters in the trace.
        SCOPED_TRACE(::testing::Message() << int(c.support) << int(c.personality) << int(c.pinned));
        setCtrlInfo(SUPPORT, static_cast<std::uint8_t>(0x20 | c.support));
        setCtrlInfo(STATUS, c.pinned);
        opsState().personality[0] = c.personality;
        opsState().behavior = behavior(5, 1 << 3); // error recovery off
        Answer a = call(RestApi::GET, path("0", "0", "BEHAVIOR"));
        ASSERT_EQ(200, a.status);
        json::Object& value = a.body["value"];
        const json::Object& entry = value["parameters"]["allowed"][std::size_t{0}];
        // Only missing support hides the option in force. With pinned cache the entry still says
        // "EPD", although the form is fixed.
        EXPECT_EQ(c.support != 0 ? "EPD" : "NONE", entry["mode"].CastTo<json::String>().Value());
        EXPECT_EQ(std::vector<bool>{c.allowed}, bools(value["properties"], "isAllowed"));
        EXPECT_EQ(std::vector<bool>{c.reboot}, bools(value["properties"], "isRebootRequired"));
        ASSERT_EQ(c.switches, hasMember(entry, "parameters"));
        if (c.switches) {
            EXPECT_EQ(6u, entry["parameters"].CastTo<json::Object>().Size());
            // This default tells the two forms apart: true when it comes from the record, false in
            // the fixed form. Error recovery is false in both, in the record because bit 3
            // switches it off.
            EXPECT_EQ(c.allowed,
                      entry["parameters"]["enableSESManagement"]["default"].CastTo<json::Boolean>().Value());
            EXPECT_FALSE(
                entry["parameters"]["enableErrorRecovery"]["default"].CastTo<json::Boolean>().Value());
        }
    }
}

TEST_F(ModeOperationsTest, BehaviorChangeWritesTheRecordItRead)
{
    // One mode: the record in force with the request's members, on an SDS
    // controller in EPD, the one whose descriptor offers the change.
    opsState().personality[0] = 4;
    // The record in force has error recovery off (bit 3) and an options word of 0xABCD, which no
    // member of the request touches.
    opsState().behavior = behavior(5, (1 << 3) | (1 << 8), 0, 0xABCD);
    Answer a = call(RestApi::POST, path("0", "0", "BEHAVIOR"),
                    R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": {
                        "enableSESManagement": false, "enableErrorRecovery": true, "enableForceLowLatency": true,
                        "enableMultipath": false, "enableMultiInit": true, "smartMode": "UNIT-ATTENTION",
                        "enableAutoSecure": false}}})");
    ASSERT_EQ(200, a.status);
    // An empty mode keeps option 5. Switching error recovery on clears bit 3, "UNIT-ATTENTION"
    // becomes 2 << 5 = 0x40, and 0xABCD returns unchanged: the change edits the record it read and
    // does not build a new one, so fields the request cannot name are kept.
    EXPECT_EQ(behavior(5, 1 | (1 << 8) | (1 << 10) | (2 << 5), 1 << 2, 0xABCD), opsState().behaviorWritten);

    // Several modes, an empty mode: the values of the option in force (mode 0), not of 65535.
    opsState().behavior = behavior(5, 0, 1 << 3, 0x61);
    // With several modes the starting point is the values record read with mode 0, not the record
    // in force.
    opsState().behaviorValues[0] = behavior(5, 1 << 9, 1 << 3);
    a = call(RestApi::POST, path("0", "0", "BEHAVIOR"),
             R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": {"enableXCopy": false}}})");
    ASSERT_EQ(200, a.status);
    EXPECT_NE(std::find(opsState().log.begin(), opsState().log.end(), "getControllerAutoConfig:1:0"),
              opsState().log.end());
    // An empty text has the option value 65535. It has to be replaced by mode 0 before the read,
    // or the controller would be asked for an option that does not exist.
    EXPECT_EQ(std::find(opsState().log.begin(), opsState().log.end(), "getControllerAutoConfig:1:65535"),
              opsState().log.end());
    // Switching XCopy off clears bit 9 of the values that were read. The option 5 and bit 3 of the
    // byte-12 word are written back as they were.
    EXPECT_EQ(behavior(5, 0, 1 << 3), opsState().behaviorWritten);

    // Another mode: its values with the option set; 116 answers the second status.
    opsState().behaviorValues[6] = behavior(0, 1 << 7, 1 << 3);
    opsState().failures = {{"setControllerBehaviorMode", 116}};
    a = call(RestApi::POST, path("0", "0", "BEHAVIOR"),
             R"({"action": "CHANGE", "parameters": {"mode": "JBOD"}})");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(2u, a.body["status"].CastTo<json::Array>().Size());
    // The second status alone carries the reboot hint here; unlike the personality change, the
    // answer has no value.
    EXPECT_FALSE(hasMember(a.body, "value"));
    EXPECT_EQ(behavior(6, 1 << 7, 1 << 3), opsState().behaviorWritten);
    // Status 116 is the exception: another failure status, such as 12, refuses the request.
    opsState().failures = {{"setControllerBehaviorMode", 12}};
    EXPECT_EQ(400, call(RestApi::POST, path("0", "0", "BEHAVIOR"),
                        R"({"action": "CHANGE", "parameters": {"mode": "JBOD"}})")
                       .status);
    opsState().failures.clear();

    // Bodies that name no valid option, no action in the right case or a switch of the wrong JSON
    // type. The empty log of changes shows that a body is checked as a whole before anything is
    // written.
    for (const char* body :
         {R"({"action": "CHANGE", "parameters": {"mode": "RAID"}})",
          R"({"action": "change", "parameters": {"mode": "EPD"}})",
          R"({"action": "CHANGE", "parameters": {}})", R"({"action": "CHANGE"})", "{}",
          // A switch of another kind is no "false", an unknown SMART mode no default.
          R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": {"enableAutoSecure": 1}}})",
          R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": {"smartMode": "OFF"}}})",
          R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": {"smartMode": 2}}})",
          R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": "x"}})"}) {
        a = call(RestApi::POST, path("0", "0", "BEHAVIOR"), body);
        EXPECT_EQ(400, a.status) << body;
        EXPECT_EQ(69637u, code(a.body)) << body;
        EXPECT_TRUE(changes().empty()) << body;
    }
    // A pending personality blocks even a well-formed change to a known option.
    opsState().personality[1] = 2; // a personality change pending
    EXPECT_EQ(400, call(RestApi::POST, path("0", "0", "BEHAVIOR"),
                        R"({"action": "CHANGE", "parameters": {"mode": "EPD"}})")
                       .status);
    EXPECT_TRUE(changes().empty());
}

TEST_F(ModeOperationsTest, ProfileDescriptorListsTheProfiles)
{
    std::vector<std::uint8_t>& list = opsState().profileList;
    // A header of 16 bytes is followed by entries of 64 bytes, so the first profile starts at 16
    // and the second at 80. Inside an entry the id is at 0, the drive limit at 8, the virtual
    // drive limit at 10 and the flags at 16.
    list.assign(16 + 2 * 64, 0);
    list[0] = 2;  // current profile
    list[6] = 2;  // count
    list[16] = 1; // profile 1: default and compatible, 240 drives
    list[16 + 8] = 240;
    // In the flags 1 means default and 2 compatible, so 3 is both; the second profile has only 2.
    list[16 + 16] = 3;
    list[80] = 2; // profile 2: compatible only, 64 virtual drives
    list[80 + 10] = 64;
    list[80 + 16] = 2;
    Answer a = call(RestApi::GET, path("0", "0", "PROFILE"));
    ASSERT_EQ(200, a.status);
    json::Object& value = a.body["value"];
    EXPECT_EQ(2, value["parameters"]["id"].CastTo<json::Number>().Value());
    const json::Array& allowed = value["parameters"]["allowed"];
    ASSERT_EQ(2u, allowed.Size());
    EXPECT_TRUE(allowed[std::size_t{0}]["isDefault"].CastTo<json::Boolean>().Value());
    EXPECT_EQ(240, allowed[std::size_t{0}]["maxLimit"]["physicalDevice"].CastTo<json::Number>().Value());
    EXPECT_FALSE(allowed[std::size_t{1}]["isDefault"].CastTo<json::Boolean>().Value());
    EXPECT_TRUE(allowed[std::size_t{1}]["isCompatible"].CastTo<json::Boolean>().Value());
    EXPECT_EQ(64, allowed[std::size_t{1}]["maxLimit"]["virtualDrive"].CastTo<json::Number>().Value());
    EXPECT_EQ(std::vector<bool>{true}, bools(value["properties"], "isAllowed"));
    EXPECT_EQ(std::vector<bool>{true}, bools(value["properties"], "isRebootRequired"));

    // A header alone has a count of 0. The answer still holds one entry, with the mode "NONE", so
    // a client never meets an empty list, and no reboot is announced.
    list.assign(16, 0); // no profile
    a = call(RestApi::GET, path("0", "0", "PROFILE"));
    EXPECT_EQ(
        "NONE",
        a.body["value"]["parameters"]["allowed"][std::size_t{0}]["mode"].CastTo<json::String>().Value());
    EXPECT_EQ(std::vector<bool>{false}, bools(a.body["value"]["properties"], "isRebootRequired"));
    setCtrlInfo(PROFILES, 0); // no profiles: a placeholder, no list read
    a = call(RestApi::GET, path("0", "0", "PROFILE"));
    EXPECT_EQ(0,
              a.body["value"]["parameters"]["allowed"][std::size_t{0}]["id"].CastTo<json::Number>().Value());
    EXPECT_EQ(std::vector<bool>{false}, bools(a.body["value"]["properties"], "isAllowed"));
    EXPECT_EQ(std::find(opsState().log.begin(), opsState().log.end(), "getControllerProfileInfo"),
              opsState().log.end());
    // Profile support is still switched off here, and a pending personality shows as the state all
    // the same.
    opsState().personality[1] = 4;
    a = call(RestApi::GET, path("0", "0", "PROFILE"));
    EXPECT_EQ("PENDING", a.body["value"]["properties"]["state"].CastTo<json::String>().Value());
}

TEST_F(ModeOperationsTest, ProfileChangeNamesTheProfile)
{
    // The change sends the personality in force together with the profile id, so the 4 set here is
    // the first number expected in profileSent below.
    opsState().personality[0] = 4;
    // The controller lists profiles 2 and 65535.
    std::vector<std::uint8_t>& list = opsState().profileList;
    list.assign(16 + 2 * 64, 0);
    list[6] = 2;
    list[16] = 2;
    // Both id bytes are 0xFF, which makes 65535, the largest id 16 bits can hold; it is an
    // ordinary profile and not a marker.
    list[80] = 0xFF;
    list[81] = 0xFF;
    // "2.0" is accepted because the number is whole; how it is written does not matter.
    const std::pair<const char*, int> ids[] = {{"2", 2}, {"2.0", 2}, {"65535", 65535}};
    for (const auto& id : ids) {
        Answer a = call(RestApi::POST, path("0", "0", "PROFILE"),
                        std::string(R"({"action": "CHANGE", "parameters": {"id": )") + id.first + "}}");
        EXPECT_EQ(200, a.status) << id.first;
        EXPECT_EQ((std::vector<int>{4, id.second}), opsState().profileSent) << id.first;
        EXPECT_FALSE(hasMember(a.body, "value"));
    }
    // No whole profile id of 16 bits: never cut down to another profile
    // ("failure"); a whole id the descriptor does not list is not sent either.
    const char* const NOT_AN_ID = "failure";
    const char* const NOT_LISTED = "Operation is either not allowed or not supported";
    // Cutting a number down would name another profile: 2.9 would become 2, which is listed, while
    // 65537 and 4294967297 would both become 1. These must fail as ids before the list is
    // consulted. 257 is a proper id whose low byte is 1, and it is refused only because the list
    // lacks it.
    const std::pair<const char*, const char*> refused[] = {
        {"0", NOT_AN_ID},          {"0.5", NOT_AN_ID},   {"1.9", NOT_AN_ID},   {"2.9", NOT_AN_ID},
        {"-1", NOT_AN_ID},         {"-0.5", NOT_AN_ID},  {"65536", NOT_AN_ID}, {"65537", NOT_AN_ID},
        {"4294967297", NOT_AN_ID}, {"1e300", NOT_AN_ID}, {"\"2\"", NOT_AN_ID}, {"null", NOT_AN_ID},
        {"true", NOT_AN_ID},       {"[2]", NOT_AN_ID},   {"{}", NOT_AN_ID},    {"1", NOT_LISTED},
        {"3", NOT_LISTED},         {"257", NOT_LISTED},  {"65534", NOT_LISTED}};
    for (const auto& [id, why] : refused) {
        Answer a = call(RestApi::POST, path("0", "0", "PROFILE"),
                        std::string(R"({"action": "CHANGE", "parameters": {"id": )") + id + "}}");
        EXPECT_EQ(400, a.status) << id;
        EXPECT_EQ(69637u, code(a.body)) << id;
        EXPECT_EQ(why, description(a.body)) << id;
        EXPECT_TRUE(changes().empty()) << id;
    }
    // Profile 2 is listed, so the lower-case action alone causes the refusal.
    Answer a =
        call(RestApi::POST, path("0", "0", "PROFILE"), R"({"action": "change", "parameters": {"id": 2}})");
    EXPECT_EQ("Operation is either not allowed or not supported", description(a.body));
    // Without profile support a request is refused with the same code, and nothing is sent.
    setCtrlInfo(PROFILES, 0);
    a = call(RestApi::POST, path("0", "0", "PROFILE"), "{}");
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(69637u, code(a.body));
    EXPECT_TRUE(changes().empty());
}

} // namespace
