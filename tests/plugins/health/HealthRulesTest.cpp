// The classification tables of the health resource: the energy-pack masks
// and rules for every pack type, the drive and virtual-drive states, and the
// roll-up of findings into the health result object.
#include "plugins/model/HealthRules.h"
#include "plugins/model/HealthFindings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plugins::model::Finding;
using plugins::model::Level;

// Duplicate positions are harmless because each one is ORed in, and an empty list gives 0.
// Positions must stay below 32, since a wider shift of a 32-bit value is undefined. For example,
// bits({0, 9}) is 0x201.
std::uint32_t bits(std::initializer_list<unsigned> set)
{
    std::uint32_t word = 0;
    for (unsigned b : set) {
        word |= 1u << b;
    }
    return word;
}

// One row of the table: a pack type and its raw status word go in, a level and an issue key are
// expected back. A null key stands for a finding that names no issue, as in the Optimal and None
// rows.
struct PackCase {
    std::uint8_t type;
    std::uint32_t status;
    Level level;
    const char* key;
};

TEST(EnergyPackHealth, MasksAndRulesOfEveryPackType)
{
    // Optimal and None both lack a key but differ in the mask. Type 1 with bits 2, 3 and 7 is
    // 0x8C, and 0x8C & 0xC73 is 0, so it is Optimal. Type 6 with bits 3 and 10 is 0x408, and 0x408
    // & 0x34C03 leaves 0x400, so it is not Optimal, yet no rule matches and the level is None.
    const PackCase cases[] = {
        // Nothing masked: optimal, whatever else is set.
        {1, bits({2, 3, 7}), Level::Optimal, nullptr},
        {3, 0xFFFFFFFF, Level::Optimal, nullptr},
        {0, bits({1, 11}), Level::Optimal, nullptr},
        {7, bits({1, 11}), Level::Optimal, nullptr},
        {2, bits({4, 5, 6}), Level::Optimal, nullptr},    // bits outside the type-2 mask
        {6, bits({4, 5, 6, 9}), Level::Optimal, nullptr}, // bit 9 alone is not in the type-6 mask
        // Critical rules.
        {2, bits({10}), Level::Critical, "6"},
        {2, bits({11}), Level::Critical, "6"},
        {1, bits({1}), Level::Critical, "6"},
        {4, bits({10}), Level::Critical, "6"},
        {5, bits({11}), Level::Critical, "6"},
        {6, bits({1}), Level::Critical, "6"},
        {6, bits({14}), Level::Critical, "6"},
        // The rules read the whole word: bit 0 unmasks, bit 9 decides.
        {6, bits({0, 9}), Level::Critical, "6"},
        // Bit 11 is critical before bits 3 and 11 ask for attention.
        {1, bits({3, 11}), Level::Critical, "6"},
        // Need-attention rules.
        {6, bits({16}), Level::NeedAttention, "7"},
        {6, bits({17}), Level::NeedAttention, "7"},
        {1, bits({0, 15}), Level::NeedAttention, "7"},
        {6, bits({3, 10}), Level::None, nullptr},
        // Masked bits but no rule: no state.
        {2, bits({1}), Level::None, nullptr},
        {1, bits({6}), Level::None, nullptr},
        {5, bits({0}), Level::None, nullptr},
    };
    for (const PackCase& c : cases) {
        const Finding finding = plugins::model::energyPackFinding(c.type, c.status);
        // The cast prints the type as a number, as a std::uint8_t would stream as a character.
        // std::hex stays in force afterwards, so the status comes last.
        EXPECT_EQ(c.level, finding.level) << "type " << int(c.type) << " status 0x" << std::hex << c.status;
        // A std::string cannot be built from a null pointer, so null becomes "" on both sides;
        // this check therefore does not tell a null key from an empty one.
        EXPECT_EQ(std::string(c.key ? c.key : ""), std::string(finding.key ? finding.key : ""))
            << "type " << int(c.type) << " status 0x" << std::hex << c.status;
    }
    // 0xC73 is bits 0, 1, 4, 5, 6, 10 and 11; 0xC03 drops 4, 5 and 6; 0x34C03 adds 14, 16 and 17
    // to 0xC03. The zero mask of type 3 is why even 0xFFFFFFFF is Optimal above.
    EXPECT_EQ(0xC73u, plugins::model::energyPackMask(1));
    EXPECT_EQ(0xC03u, plugins::model::energyPackMask(2));
    EXPECT_EQ(0u, plugins::model::energyPackMask(3));
    EXPECT_EQ(0xC73u, plugins::model::energyPackMask(4));
    EXPECT_EQ(0xC03u, plugins::model::energyPackMask(5));
    EXPECT_EQ(0x34C03u, plugins::model::energyPackMask(6));
}

TEST(ElementHealth, DriveAndVirtualDriveStates)
{
    const std::pair<std::uint16_t, Finding> drives[] = {
        {0, {Level::Optimal, nullptr}},  {2, {Level::Optimal, nullptr}},  {20, {Level::Optimal, nullptr}},
        {24, {Level::Optimal, nullptr}}, {32, {Level::Optimal, nullptr}}, {64, {Level::Optimal, nullptr}},
        {16, {Level::Critical, "3"}},    {17, {Level::Critical, "4"}},    {1, {Level::NeedAttention, "5"}},
        {3, {Level::None, nullptr}},     {128, {Level::None, nullptr}},
    };
    for (const auto& c : drives) {
        const Finding finding = plugins::model::driveFinding(c.first);
        EXPECT_EQ(c.second.level, finding.level) << c.first;
        // EXPECT_STREQ compares the characters and accepts two nulls as equal, but a null against
        // "" fails, so this is stricter than the pack test's key check.
        EXPECT_STREQ(c.second.key, finding.key) << c.first;
    }
    // The key is not the state number: state 0 gives "1", 1 gives "2" and 2 gives "0".
    const std::pair<std::uint8_t, Finding> virtualDrives[] = {
        {3, {Level::Optimal, nullptr}}, {0, {Level::Critical, "1"}}, {1, {Level::Critical, "2"}},
        {2, {Level::Critical, "0"}},    {4, {Level::None, nullptr}},
    };
    for (const auto& c : virtualDrives) {
        const Finding finding = plugins::model::virtualDriveFinding(c.first);
        EXPECT_EQ(c.second.level, finding.level) << int(c.first);
        EXPECT_STREQ(c.second.key, finding.key) << int(c.first);
    }
}

json::Object issueNamed(const std::string& name)
{
    json::Object issue;
    issue["description"] = json::String(name);
    return issue;
}

TEST(HealthRollUp, WorstFindingWinsAndDetailsCarryBothLists)
{
    plugins::model::HealthFindings none;
    json::Object optimal;
    none.write(optimal, true);
    EXPECT_EQ("OPTIMAL", static_cast<const json::String&>(optimal["state"]).Value());
    // Looked up with Find because operator[] would create the missing member.
    EXPECT_TRUE(optimal.Find("details") == optimal.end());

    // The same findings object is written three times, so each write must leave the collected
    // issues in place for the next.
    plugins::model::HealthFindings findings;
    findings.add(Level::NeedAttention, issueNamed("ub"));
    json::Object attention;
    findings.write(attention, true);
    EXPECT_EQ("NEED-ATTENTION", static_cast<const json::String&>(attention["state"]).Value());

    findings.add(Level::Critical, issueNamed("failed"));
    json::Object critical;
    findings.write(critical, true);
    EXPECT_EQ("CRITICAL", static_cast<const json::String&>(critical["state"]).Value());
    const json::Array& criticalList = critical["details"]["critical"];
    const json::Array& attentionList = critical["details"]["needAttention"];
    ASSERT_EQ(1u, criticalList.Size());
    ASSERT_EQ(1u, attentionList.Size());

    json::Object withoutDetails;
    findings.write(withoutDetails, false);
    EXPECT_TRUE(withoutDetails.Find("details") == withoutDetails.end());
    // The state is the only member left, so any further top-level member would fail here.
    EXPECT_EQ(1u, withoutDetails.Size());
}

} // namespace
