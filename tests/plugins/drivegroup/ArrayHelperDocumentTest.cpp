// Whole array-helper documents from hand-built configurations, compared with
// the expected documents in tests/plugins/fixtures/arrayhelper: the native
// form in both array-record forms, the foreign form, a configuration whose
// array references are sparse, a spanned group and the GX3 mirror rule.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "plugins/model/ArrayHelperCache.h"
#include "json/Elements.h"

namespace {

using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;
using drivegrouptest::SpareSpec;

FakeDrive drive(std::uint64_t blocks, std::uint16_t blockSize = 512)
{
    FakeDrive d;
    d.sizeInBlocks = blocks;
    d.blockSize = blockSize;
    return d;
}

class ArrayHelperDocument : public ArrayScanFixture {
protected:
    // Two drive groups: a mirror on array 0, two RAID 5 drives on array 1;
    // a revertible spare dedicated to array 1 and a global spare.
    static ConfigBuilder nativeConfiguration(bool extended)
    {
        ConfigBuilder config(extended);
        config.array(0, 1000000, {8, 9}).array(1, 2000000, {10, 11, 12});
        LdSpec system = LdSpec::of(0, 1, 2, "system");
        system.bytes = {{22, 1}, {25, 0x08}, {26, 1}, {27, 4}, {42, 1}, {48, 2}, {49, 1}};
        config.logicalDrive(system.span(0, 0, 400000));
        config.logicalDrive(LdSpec::of(1, 5, 3, "data").span(1, 0, 500000));
        config.logicalDrive(LdSpec::of(2, 5, 3, "more").span(1, 500000, 500000));
        SpareSpec dedicated;
        dedicated.deviceId = 13;
        dedicated.dedicated = true;
        dedicated.revertible = true;
        dedicated.arrays = {1};
        SpareSpec global;
        global.deviceId = 14;
        config.spare(dedicated).spare(global);
        return config;
    }

    void nativeDrives()
    {
        state().drives = {{8, drive(1000000)},       {9, drive(1000000)},  {10, drive(2000000)},
                          {11, drive(2000000)},      {12, drive(2000000)}, {13, drive(2000000)},
                          {14, drive(3000000, 4096)}};
        state().drives[9].locked = true;
        state().transportQuery = 1;
        state().transportWord = {{0, 1}, {1, 4}};
    }

    void expectDocument(const std::string& name)
    {
        const Answer answer = scan();
        ASSERT_EQ(200, answer.status) << text(answer.body);
        // Compared as the client reads it: the written text.
        EXPECT_EQ(text(expected(name)), text(answer.body));
    }
};

TEST_F(ArrayHelperDocument, NativeFormInBothArrayRecordForms)
{
    for (bool extended : {false, true}) {
        state().reset();
        plugins::model::ArrayHelperCache::instance().clear();
        state().generation = "ZQ";
        nativeDrives();
        state().configuration = nativeConfiguration(extended).bytes();
        expectDocument("native");
    }
}

TEST_F(ArrayHelperDocument, ForeignFormOnBrimlok)
{
    state().generation = "BK";
    nativeDrives();
    state().drives[22] = drive(1500000);
    state().drives[23] = drive(1500000);
    state().drives[22].foreign = true;
    state().drives[23].foreign = true;
    state().drives[23].locked = true;
    state().drives[23].keyForeign = true;
    ConfigBuilder imported = nativeConfiguration(false);
    imported.array(2, 1500000, {22, 23}).logicalDrive(LdSpec::of(3, 1, 2, "imported").span(2, 0, 1500000));
    state().configuration = nativeConfiguration(false).bytes();
    state().afterImport[0xFF] = imported.bytes();
    expectDocument("foreign");
    EXPECT_EQ(std::vector<int>{0xFF}, state().afterImportIndexes);
    EXPECT_EQ(0, state().configurationReads);
}

// Array 0 was deleted: the records carry references 1 and 2. Each group's
// span, drives and counts come from the record with its own reference.
TEST_F(ArrayHelperDocument, SparseArrayReferences)
{
    state().generation = "GX2";
    state().drives = {{8, drive(1000000)},
                      {9, drive(1000000)},
                      {10, drive(2000000)},
                      {11, drive(2000000)},
                      {12, drive(2000000)}};
    ConfigBuilder config;
    config.array(1, 1000000, {8, 9}).array(2, 2000000, {10, 11, 12});
    config.logicalDrive(LdSpec::of(1, 1, 2, "mirror").span(1, 0, 1000000));
    config.logicalDrive(LdSpec::of(2, 5, 3, "parity").span(2, 0, 1000000));
    state().configuration = config.bytes();
    expectDocument("sparse");
}

// RAID 10 over two arrays: one group, two spans in span order, one logical
// drive whose size covers both spans.
TEST_F(ArrayHelperDocument, SpannedGroup)
{
    state().generation = "BK";
    state().drives = {{8, drive(1000000)}, {9, drive(1000000)}, {10, drive(1000000)}, {11, drive(1000000)}};
    ConfigBuilder config;
    config.array(0, 1000000, {8, 9}).array(1, 1000000, {10, 11});
    config.logicalDrive(LdSpec::of(0, 1, 2, "r10").span(0, 0, 600000).span(1, 0, 600000));
    state().configuration = config.bytes();
    expectDocument("spanned");
}

// RAID 50 over arrays 0 and 1 is group 0, a mirror on array 2 group 1: a
// spare dedicated to the RAID 50 group (to both of its arrays) links that
// group's number once, never the number of its second array.
TEST_F(ArrayHelperDocument, DedicatedSpareOfASpannedGroupLinksItsGroupNumber)
{
    state().generation = "BK";
    state().drives = {{8, drive(1000000)},  {9, drive(1000000)},  {10, drive(1000000)}, {11, drive(1000000)},
                      {12, drive(1000000)}, {13, drive(1000000)}, {14, drive(1000000)}, {15, drive(1000000)},
                      {16, drive(1000000)}, {20, drive(1000000)}};
    // A foreign drive outside the configuration asks for the foreign form.
    state().drives[20].foreign = true;
    ConfigBuilder config;
    config.array(0, 1000000, {8, 9, 10}).array(1, 1000000, {11, 12, 13}).array(2, 1000000, {14, 15});
    config.logicalDrive(LdSpec::of(0, 5, 3, "r50").span(0, 0, 600000).span(1, 0, 600000));
    config.logicalDrive(LdSpec::of(1, 1, 2, "mirror").span(2, 0, 600000));
    SpareSpec dedicated;
    dedicated.deviceId = 16;
    dedicated.dedicated = true;
    dedicated.arrays = {0, 1};
    config.spare(dedicated);
    state().configuration = config.bytes();
    state().afterImport[0xFF] = config.bytes();

    const Answer answer = scan();
    ASSERT_EQ(200, answer.status) << text(answer.body);
    const json::Array& groups = answer.body["driveGroup"];
    ASSERT_EQ(2u, groups.Size()) << text(answer.body);
    const json::Array& spares = answer.body["spares"];
    ASSERT_EQ(1u, spares.Size()) << text(answer.body);
    const json::Array& links = spares[0]["driveGroups"];
    ASSERT_EQ(1u, links.Size()) << text(answer.body);
    EXPECT_EQ("/servers/0/controllers/0/driveGroups/0", static_cast<const json::String&>(links[0]).Value());
}

// GX3: a two-level mirror shows as RAID 10 on an even drive count when the
// manufacturing defaults ask for it, else as 1E.
TEST_F(ArrayHelperDocument, Gx3MirrorRule)
{
    state().generation = "GX3";
    state().mfcTreatR1EAsR10 = 1;
    state().drives = {{0, drive(100000)}, {1, drive(100000)}, {2, drive(100000)}, {3, drive(100000)},
                      {4, drive(100000)}, {5, drive(100000)}, {6, drive(100000)}};
    ConfigBuilder config;
    config.array(0, 100000, {0, 1, 2, 3}).array(1, 100000, {4, 5, 6});
    config.logicalDrive(LdSpec::of(0, 17, 4, "even").span(0, 0, 100000));
    config.logicalDrive(LdSpec::of(1, 17, 3, "odd").span(1, 0, 100000));
    state().configuration = config.bytes();
    expectDocument("gx3");
}

} // namespace
