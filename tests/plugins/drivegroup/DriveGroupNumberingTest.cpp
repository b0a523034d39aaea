// The numbering that every resource names drive groups by, read from the
// array scan's own answer: a foreign group imported onto a free array
// reference sits between the native groups, a logical drive that the scan
// leaves out founds no group, and names compare as text.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "plugins/model/DriveGroupNumbering.h"
#include "json/Elements.h"

namespace {

using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;
using plugins::model::DriveGroupNumbering;
using Arrays = std::vector<std::uint16_t>;

Arrays referencesOf(const std::vector<plugins::ids::Array>& arrays)
{
    Arrays references;
    for (const plugins::ids::Array array : arrays) {
        references.push_back(array.value());
    }
    return references;
}

class DriveGroupNumberingTest : public ArrayScanFixture {
protected:
    // Native groups on arrays 0 and 2 (spanned over 2 and 3), a logical
    // drive on array 4 that the scan leaves out; the foreign mirror imports
    // onto the free reference 1.
    static ConfigBuilder native()
    {
        ConfigBuilder config(false);
        config.array(0, 1000, {8, 9}).array(2, 1000, {10, 11}).array(3, 1000, {12, 13}).array(4, 1000, {14});
        config.logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 500));
        config.logicalDrive(LdSpec::of(1, 1, 2).span(2, 0, 500).span(3, 0, 500));
        LdSpec left = LdSpec::of(2, 0, 1).span(4, 0, 500);
        left.bytes = {{52, 0x04}};
        config.logicalDrive(left);
        config.logicalDrive(LdSpec::of(3, 1, 2).span(2, 500, 500).span(3, 500, 500));
        return config;
    }

    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        for (std::uint16_t id : {8, 9, 10, 11, 12, 13, 14, 20, 21}) {
            FakeDrive d;
            d.sizeInBlocks = 1000;
            d.blockSize = 512;
            d.foreign = id >= 20;
            state().drives[id] = d;
        }
        state().configuration = native().bytes();
        ConfigBuilder imported = native();
        imported.array(1, 1000, {20, 21}).logicalDrive(LdSpec::of(4, 1, 2).span(1, 0, 1000));
        state().afterImport[0xFF] = imported.bytes();
    }
};

TEST_F(DriveGroupNumberingTest, GroupsAreNamedByTheirPlaceInTheScan)
{
    const Answer answer = scan();
    ASSERT_EQ(200, answer.status) << text(answer.body);
    const DriveGroupNumbering groups(answer.body);
    EXPECT_EQ(3u, groups.size());

    // Its place in the scan and among the native groups of the configuration.
    struct Named {
        std::string name;
        bool found;
        std::size_t position;
        std::size_t native;
        Arrays arrays;
    };
    for (const Named& c :
         {Named{"0", true, 0, 0, {0}}, Named{"f1", true, 1, 1, {1}}, Named{"2", true, 2, 1, {2, 3}},
          Named{"1", false, 0, 0, {}}, Named{"3", false, 0, 0, {}}, Named{"00", false, 0, 0, {}},
          Named{"f2", false, 0, 0, {}}, Named{"", false, 0, 0, {}}}) {
        const DriveGroupNumbering::Group* group = groups.named(c.name);
        ASSERT_EQ(c.found, group != nullptr) << c.name;
        if (group != nullptr) {
            EXPECT_EQ(c.position, group->position) << c.name;
            EXPECT_EQ(c.name, group->displayValue);
            EXPECT_EQ(c.name[0] == 'f', group->foreign) << c.name;
            EXPECT_EQ(c.native, groups.nativePosition(*group)) << c.name;
            EXPECT_EQ(c.arrays, referencesOf(group->arrays)) << c.name;
        }
    }

    // Array -> the name of the group with a span on it; "" for none.
    struct Holding {
        std::uint16_t array;
        std::string name;
    };
    for (const Holding& c : {Holding{0, "0"}, Holding{1, "f1"}, Holding{2, "2"}, Holding{3, "2"},
                             Holding{4, ""}, Holding{5, ""}}) {
        const DriveGroupNumbering::Group* group = groups.holding(plugins::ids::Array(c.array));
        EXPECT_EQ(c.name, group != nullptr ? group->displayValue : "") << c.array;
    }
}

// Readers take a group at its "name" (a missing one, or one of another type,
// reads 0); one that names no place of the list is at the list's end, where
// nothing is.
TEST_F(DriveGroupNumberingTest, AGroupIsAtItsName)
{
    struct Case {
        json::UnknownElement name;
        std::size_t position;
    };
    const std::vector<Case> cases = {{json::Number(1), 1},  {json::Number(0), 0}, {json::Number(2), 2},
                                     {json::Number(-1), 2}, {json::Null(), 0},    {json::String("1"), 0}};
    for (const Case& c : cases) {
        json::Object entry;
        entry["name"] = c.name;
        entry["displayValue"] = json::String("0");
        json::Array list;
        list.Insert(entry);
        list.Insert(json::Object());
        const DriveGroupNumbering groups(list);
        ASSERT_NE(nullptr, groups.named("0"));
        EXPECT_EQ(c.position, groups.named("0")->position) << text(entry);
    }
}

TEST_F(DriveGroupNumberingTest, ADocumentWithoutGroupsNamesNone)
{
    json::Object failed;
    failed["status"] = json::Array();
    const DriveGroupNumbering groups(failed);
    EXPECT_EQ(0u, groups.size());
    EXPECT_EQ(nullptr, groups.named("0"));
    EXPECT_EQ(nullptr, groups.holding(plugins::ids::Array(0)));
}

} // namespace
