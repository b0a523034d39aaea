// The drive-group creation: the request checks and the RAID admission as
// tables, the block formulas, the free array references and target ids,
// and POST .../drivegroups in process over ScanCommandTable, whose
// captured addConfigurationData buffer is compared byte for byte with one
// laid out by hand from the record offsets.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "plugins/model/DriveGroupCreationRequest.h"
#include "plugins/model/VirtualDriveLayout.h"
#include "plugins/support/ConfigDataView.h"

#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

using namespace plugins::model;
using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;
using Bytes = std::vector<std::uint8_t>;

const std::string GROUPS = "/servers/0/controllers/0/drivegroups";

json::Object parseText(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// Stores value in width bytes, lowest byte first, whatever the host's own order: put(b, 6, 2, 288)
// writes 0x20 and then 0x01. at() throws when a field would reach past the buffer, so a wrong
// offset in a hand-made layout stops the test instead of writing elsewhere.
void put(Bytes& b, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i) {
        b.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A limit word: fewest drives in bits 0-3, most in bits 4-15.
Bytes limitWord(unsigned minimum, unsigned maximum)
{
    // For a minimum of 3 and a maximum of 32 the word is 3 | 32 << 4 = 0x203, returned as the
    // bytes 0x03, 0x02. The minimum has four bits, so a value above 15 would be cut.
    const unsigned word = (minimum & 0xF) | (maximum << 4);
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)};
}

// Controller information whose limit words for RAID 0, 1, 5, 1E, 6, 10, 50, 60 are given.
Bytes ctrlInfoWith(const std::vector<std::pair<unsigned, unsigned>>& limits)
{
    // The words stand one after another from offset 1888, so the place of a pair in limits decides
    // which level it limits; eight pairs end at 1904. Levels left out keep a zero word.
    Bytes info(2384, 0);
    for (std::size_t k = 0; k < limits.size(); ++k) {
        const Bytes word = limitWord(limits[k].first, limits[k].second);
        info[1888 + 2 * k] = word[0];
        info[1889 + 2 * k] = word[1];
    }
    return info;
}

TEST(DriveGroupAdmission, LevelsAreCheckedAgainstTheirLimitWords)
{
    // RAID 0 1..32, RAID 1 2..2, RAID 5 3..32, 1E 3..32, RAID 6 4..32,
    // RAID 10 2..2, RAID 50 3..32, RAID 60 4..32.
    const Bytes info = ctrlInfoWith({{1, 32}, {2, 2}, {3, 32}, {3, 32}, {4, 32}, {2, 2}, {3, 32}, {4, 32}});
    // Each row is one call of validateRaidLevel. The rows sit on both sides of a limit where they
    // can, such as RAID 5 refused over 2 drives and admitted over 3, so a comparison that is off
    // by one shows up.
    struct Case {
        std::uint8_t level;
        std::uint16_t drives;
        std::string generation;
        bool admitted;
    } cases[] = {
        {0, 1, "BK", true},   {0, 0, "BK", false},  {0, 33, "BK", false}, {1, 2, "BK", true},
        {1, 4, "BK", true}, // RAID 1 over more than 2: the 1E limits
        {1, 3, "BK", true},   {5, 2, "BK", false},  {5, 3, "BK", true},   {6, 3, "BK", false},
        {6, 4, "BK", true},   {10, 2, "BK", true},  {10, 3, "BK", false}, // RAID 10 limits on BK
        {10, 3, "GX3", true},                                             // RAID 10 on GX3: the 1E limits
        {23, 3, "BK", true},  {23, 2, "BK", false}, {17, 3, "BK", true},  {18, 3, "BK", false},
        {50, 3, "BK", true},  {60, 3, "BK", false}, {60, 4, "BK", true},
    };
    // Which word applies depends on more than the level. RAID 1 over 4 drives would fail its own
    // 2..2 but passes under the 1E limits of 3..32, and RAID 10 over 3 fails on BK for the same
    // 2..2 and passes on GX3. Levels 17 and 23 are refused or admitted here as a minimum of 3
    // would have it, and level 18 is refused over 3.
    for (const Case& c : cases) {
        EXPECT_EQ(c.admitted, validateRaidLevel(c.level, info, c.drives, c.generation))
            << int(c.level) << " over " << c.drives << " on " << c.generation;
    }
    // A limit word of 0x0024 (minimum 4, maximum 2) refuses every count.
    const Bytes crossed = ctrlInfoWith({{4, 2}});
    // The counts 0 to 7 cover below 2, between 2 and 4, and above 4. No count can be at least 4
    // and at most 2, so a check that tested one bound alone would admit some of them.
    for (std::uint16_t n = 0; n < 8; ++n) {
        EXPECT_FALSE(validateRaidLevel(0, crossed, n, "BK")) << n;
    }
}

TEST(DriveGroupBlockFormulas, EachLevelWithOddAndEvenDriveCounts)
{
    // 1,200,000 divides evenly by 2, 3, 4 and 5, so the expected values are exact and a difference
    // comes from the formula, not from rounding.
    const std::uint64_t B = 1200000;
    struct Case {
        std::uint8_t level;
        std::uint16_t drives;
        // The two formulas answer the same question, how many blocks one drive gives to a volume
        // of B blocks, for a new group and for a free hole. They must agree except for an odd
        // number of drives in level 17, so the table keeps a column for each.
        std::uint64_t newGroup; // getBlocksPerDrive
        std::uint64_t freeHole; // processSizeForRaidLevel
    } cases[] = {
        {0, 3, 400000, 400000},
        {0, 4, 300000, 300000},
        {1, 2, B, B},
        {1, 4, 600000, 600000}, // RAID 1 over 4 counts as 1E
        {5, 3, 600000, 600000},
        {5, 4, 400000, 400000},
        {6, 4, 600000, 600000},
        {6, 5, 400000, 400000},
        {17, 4, 600000, 600000},
        {17, 3, 800000, 1200000}, // odd 1E: (B/n)*2 against B/(n/2)
        {17, 5, 480000, 600000},
        {23, 3, 400000, 400000},
        {50, 3, 600000, 600000},
        {60, 4, 600000, 600000},
        {0, 0, 0, 0}, // no drive: no division by zero
        {17, 1, 2400000, 0},
    };
    // Level 17 over 5 drives shows the difference: 1,200,000 / 5 * 2 = 480,000 for a new group,
    // but 5 / 2 is 2 in whole numbers, so the free hole gives 1,200,000 / 2 = 600,000. Over one
    // drive 1 / 2 is 0, and the expected 0 shows that the division is not made. RAID 6 over 5
    // leaves three data drives, hence 400,000.
    for (const Case& c : cases) {
        EXPECT_EQ(c.newGroup, getBlocksPerDrive(B, c.level, c.drives, "BK"))
            << int(c.level) << "/" << c.drives;
        EXPECT_EQ(c.freeHole, processSizeForRaidLevel(B, c.level, c.drives))
            << int(c.level) << "/" << c.drives;
    }
    // RAID 10 on a GX3 controller over an even count counts as 1E.
    EXPECT_EQ(600000u, getBlocksPerDrive(B, 10, 4, "GX3"));
    EXPECT_EQ(B, getBlocksPerDrive(B, 10, 4, "BK"));
}

TEST(DriveGroupCreationValues, DeviceIdsFreeReferencesAndTargetIds)
{
    // The drives and spares are read as drives of the request's own
    // controller, each in range, or not at all.
    const std::string drives =
        launcher::Preferences::get_instance()->get_uri_prefix() + "/servers/0/controllers/";
    // The first URI is written with physicaldevices and the second with physicalDevices, and both
    // are read. 65535 is the highest id that fits the 16 bits of a drive id, and it is accepted.
    DriveGroupCreationRequest request;
    request.driveUris = {drives + "0/physicaldevices/12", drives + "0/physicalDevices/300"};
    request.spareUris = {drives + "0/physicaldevices/65535"};
    ASSERT_TRUE(readCreationDrives(request, "0", plugins::ids::Controller(0)));
    EXPECT_EQ((std::vector<std::uint16_t>{12, 300}), request.driveIds);
    EXPECT_EQ((std::vector<std::uint16_t>{65535}), request.spareIds);
    for (const std::string& bad :
         {drives + "0/physicaldevices/65556", drives + "0/physicaldevices/7abc",
          drives + "3/physicaldevices/12", drives + "0/physicaldevices/12/x",
          drives + "0/physicaldevices/ 12", drives + "0/drivegroups/1", std::string("12"), std::string()}) {
        // The bad URI is put behind good ones, first in the spares and then, on a fresh copy, in
        // the members. One bad entry has to fail the whole call. 65556 is 65536 + 20 and would
        // turn into drive 20 if it were cut to 16 bits; 7abc would turn into drive 7 if reading
        // stopped at the first letter.
        DriveGroupCreationRequest refused = request;
        refused.spareUris.push_back(bad);
        EXPECT_FALSE(readCreationDrives(refused, "0", plugins::ids::Controller(0))) << bad;
        refused = request;
        refused.driveUris.push_back(bad);
        EXPECT_FALSE(readCreationDrives(refused, "0", plugins::ids::Controller(0))) << bad;
    }

    // Array references 0 and 2 and target ids 0, 1 and 3 are taken. The gaps are there on purpose:
    // a search that went on from the highest number in use would miss reference 1 and target id 2.
    const Bytes config = ConfigBuilder()
                             .array(0, 1000, {8, 9})
                             .array(2, 1000, {10, 11})
                             .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 10))
                             .logicalDrive(LdSpec::of(1, 1, 2).span(0, 10, 10))
                             .logicalDrive(LdSpec::of(3, 1, 2).span(2, 0, 10))
                             .bytes();
    const plugins::support::ConfigDataView view(config.data(), config.size());
    const std::vector<std::uint16_t> refs = getFreeArrayRefs(view);
    // References run from 0 to 255, so two in use leave 254. They come back in rising order, which
    // the creation relies on when it gives the first free ones to its spans.
    ASSERT_EQ(254u, refs.size());
    EXPECT_EQ((std::vector<std::uint16_t>{1, 3, 4}),
              std::vector<std::uint16_t>(refs.begin(), refs.begin() + 3));
    const std::vector<std::uint8_t> ids = getFreeTargetIds(view);
    EXPECT_EQ((std::vector<std::uint8_t>{2, 4, 5}), std::vector<std::uint8_t>(ids.begin(), ids.begin() + 3));

    // Ids the controller names in use are skipped as well.
    TargetIdTable table = markFreeTargetIds(view);
    // Picking changes the table. Id 2 is passed over because it is in the used list, and 4 is
    // handed out. The next call has no such list and gets 2, which was skipped but not spent; the
    // third gets 5 because 4 is gone by then.
    EXPECT_EQ(4, pickFreeTargetId(table, 255, {2}));
    EXPECT_EQ(2, pickFreeTargetId(table, 255, {}));
    EXPECT_EQ(5, pickFreeTargetId(table, 255, {}));
    // With nothing left in the table the answer is 255 and not an exception, so a caller has to
    // make sure beforehand that enough ids are free.
    table.fill(false);
    EXPECT_EQ(255, pickFreeTargetId(table, 255, {}));
}

// The refusals before any record is written, as the checks give them.
TEST(DriveGroupCreationChecks, RequestsTheRecordsCannotHoldAreRefused)
{
    DriveGroupCreationRequest good;
    good.spanCount = 2;
    good.drivesPerSpan = 3;
    // An empty text means that the check found nothing to refuse; otherwise the text is the
    // message for the client. The same holds for checkVirtualDrives below.
    EXPECT_EQ("", checkDriveGroupShape(good));
    struct ShapeCase {
        std::uint16_t spans;
        std::uint16_t drives;
        std::size_t spares;
    } shapes[] = {{0, 0, 0}, {9, 2, 0}, {2, 0, 0}, {1, 33, 0}};
    // The four shapes are no span, a ninth span, no drive in a span and a 33rd drive in a span. A
    // logical drive record has room for 8 spans and an array record for 32 drives, so the checks
    // have to run before records are filled.
    for (const ShapeCase& c : shapes) {
        DriveGroupCreationRequest bad;
        bad.spanCount = c.spans;
        bad.drivesPerSpan = c.drives;
        EXPECT_NE("", checkDriveGroupShape(bad)) << c.spans << "x" << c.drives;
    }

    const TargetIdTable allFree = [] {
        TargetIdTable t;
        t.fill(true);
        return t;
    }();
    // The parameters and the drive set up here are accepted as they stand, which the check below
    // proves. Each case then changes one thing, so its refusal can be put down to that change.
    LayoutParameters p;
    p.arrayRefs = {0};
    p.raidLevel = 5;
    p.drivesPerSpan = 3;
    VirtualDriveSpec drive;
    drive.sizeValue = 10;
    drive.sizeUnit = "GB";
    EXPECT_EQ("", checkVirtualDrives({drive}, p, allFree, {}));

    // change edits the layout or the drive, whichever the case is about, and leaves the other
    // unnamed. The parity cases guard a division: RAID 5 over 1 drive has 1 - 1 = 0 data drives
    // and RAID 60 over 2 per span has 2 - 2 = 0.
    struct Case {
        const char* what;
        std::function<void(LayoutParameters&, VirtualDriveSpec&)> change;
    } cases[] = {
        {"name of 16", [](LayoutParameters&, VirtualDriveSpec& d) { d.name = "abcdefghijklmnop"; }},
        {"unit B", [](LayoutParameters&, VirtualDriveSpec& d) { d.sizeUnit = "B"; }},
        {"unit EB", [](LayoutParameters&, VirtualDriveSpec& d) { d.sizeUnit = "EB"; }},
        {"no unit", [](LayoutParameters&, VirtualDriveSpec& d) { d.sizeUnit = ""; }},
        {"negative size", [](LayoutParameters&, VirtualDriveSpec& d) { d.sizeValue = -1; }},
        {"block size 1000", [](LayoutParameters& l, VirtualDriveSpec&) { l.blockSize = 1000; }},
        {"stripe 0 KB", [](LayoutParameters&, VirtualDriveSpec& d) { d.stripeUnit = "KB"; }},
        {"RAID 5 over 1", [](LayoutParameters& l, VirtualDriveSpec&) { l.drivesPerSpan = 1; }},
        {"RAID 6 over 2",
         [](LayoutParameters& l, VirtualDriveSpec&) {
             l.raidLevel = 60;
             l.drivesPerSpan = 2;
         }},
        {"RAID 1 over 3",
         [](LayoutParameters& l, VirtualDriveSpec&) {
             l.raidLevel = 1;
             l.drivesPerSpan = 3;
         }},
        {"no drive", [](LayoutParameters& l, VirtualDriveSpec&) { l.drivesPerSpan = 0; }},
        {"9 spans", [](LayoutParameters& l, VirtualDriveSpec&) { l.arrayRefs.assign(9, 0); }},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case. Without them the changes would pile up, and a later case
        // could be refused for an earlier reason.
        LayoutParameters changed = p;
        VirtualDriveSpec changedDrive = drive;
        c.change(changed, changedDrive);
        EXPECT_NE("", checkVirtualDrives({changedDrive}, changed, allFree, {})) << c.what;
    }
    // More drives than free target ids.
    TargetIdTable oneFree;
    // Id 7 is the one free id. One drive fits, two do not, and when the controller reports 7 as
    // used not even one does: the table and the used list are counted together.
    oneFree.fill(false);
    oneFree[7] = true;
    EXPECT_EQ("", checkVirtualDrives({drive}, p, oneFree, {}));
    EXPECT_NE("", checkVirtualDrives({drive, drive}, p, oneFree, {}));
    EXPECT_NE("", checkVirtualDrives({drive}, p, oneFree, {7}));
}

// A Brimlok controller in the 288-byte form: array 0 over drives 20, 21
// with logical drives 0 and 1; drives 8 to 14 unconfigured.
class DriveGroupCreation : public ArrayScanFixture {
protected:
    void SetUp() override
    {
        // The base class sets up the state first; the lines after it replace parts of that state,
        // so they have to come later.
        ArrayScanFixture::SetUp();
        for (std::uint16_t d = 8; d <= 14; ++d) {
            FakeDrive drive;
            // Drives 8 to 10 are larger than 11 to 14, so a group that mixes them shows that the
            // smallest member sets the size for all.
            drive.sizeInBlocks = d < 11 ? 1000000 : 900000;
            // Each drive gets its own sequence number, 0x108 for drive 8 up to 0x10E for drive 14.
            // In the byte comparison a drive id paired with another drive's number is then seen.
            drive.sequence = static_cast<std::uint16_t>(0x100 + d);
            state().drives[d] = drive;
        }
        state().configuration = ConfigBuilder()
                                    .array(0, 500000, {20, 21})
                                    .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 1000))
                                    .logicalDrive(LdSpec::of(1, 1, 2).span(0, 1000, 1000))
                                    .bytes();
        const Bytes info =
            ctrlInfoWith({{1, 32}, {2, 2}, {3, 32}, {3, 32}, {4, 32}, {2, 2}, {3, 32}, {4, 32}});
        // The answer is patched by offset: these 16 bytes are the eight limit words and go in at
        // 1888, where ctrlInfoWith put them. They are the limits of the admission table above, so
        // its results hold for the requests below too.
        state().ctrlInfoBytes[1888] = Bytes(info.begin() + 1888, info.begin() + 1904);
        state().mfcTreatR1EAsR10 = 0;
        state().mfcBytes[10] = {6}; // default stripe: 64 blocks
        state().mfcBytes[14] = {1}; // write back forced
        // The configuration uses ids 0 and 1, and the controller names 2 as well. The first id for
        // a new virtual drive is therefore 3, not 2.
        state().usedTargetIds = {2};
    }

    // Returns the drive's URI with its quotation marks, ready to be joined into a JSON text. It
    // starts with the configured prefix, without which the handler would not know it as one of its
    // own.
    static std::string drive(int d)
    {
        return "\"" + launcher::Preferences::get_instance()->get_uri_prefix() +
               "/servers/0/controllers/0/physicaldevices/" + std::to_string(d) + "\"";
    }

    // A creation element around the drive group's members.
    static std::string body(const std::string& group, const std::string& rest = "")
    {
        // The group is a member of the second entry of parameters, which is why messages name
        // parameters[1]. rest is joined inside the same object right behind the group, so it has
        // to start with a comma.
        return "{\"parameters\": [{}, {\"newDrivedriveGroup\": " + group + rest + "}]}";
    }

    Answer post(const std::string& text) { return request(GROUPS, http::RestApi::POST, parseText(text)); }
};

// A member or spare URI that names no drive of this controller (an id past
// 16 bits that wrapped to drive 8, digits and more, another controller's
// drive) is refused before anything is written.
TEST_F(DriveGroupCreation, UrisNamingNoDriveOfThisControllerAreRefused)
{
    // 65544 is 65536 + 8, so cut to 16 bits it would name drive 8, a drive that exists. The other
    // three would also come out as drive 8 if the rest of the URI were ignored.
    const std::string prefix = launcher::Preferences::get_instance()->get_uri_prefix();
    for (const char* bad :
         {"/servers/0/controllers/0/physicaldevices/65544", "/servers/0/controllers/0/physicaldevices/8abc",
          "/servers/0/controllers/3/physicaldevices/8", "/servers/0/controllers/0/physicaldevices/8/x"}) {
        const std::string uri = "\"" + prefix + bad + "\"";
        // The text stops inside the open physicalDevices array, so that the loop can finish it
        // once with the bad URI as a member and once with good members and the bad URI as the
        // spare.
        const std::string members = "{\"raidLevel\": \"1\", \"spanDrives\": [{}], \"physicalDevices\": [";
        for (const std::string& text : {body(members + uri + "," + drive(9) + "]}"),
                                        body(members + drive(10) + "," + drive(9) + "]}",
                                             ", \"newSpares\": [{\"physicalDevice\": " + uri + "}]")}) {
            const Answer answer = post(text);
            EXPECT_EQ(400, answer.status) << bad;
            EXPECT_EQ(2u, code(answer.body)) << bad;
        }
    }
    EXPECT_TRUE(state().added.empty());
}

TEST_F(DriveGroupCreation, TwoSpansOfThreeDrivesWithThreeVirtualDrivesAndASpare)
{
    // Six drives and two entries in spanDrives make two spans of three, filled in the order
    // listed: 8, 9, 10 and then 11, 12, 13. The three virtual drives that follow lie one behind
    // the other across both spans.
    const std::string group = "{\"raidLevel\": \"50\", \"physicalDevices\": [" + drive(8) + "," + drive(9) +
                              "," + drive(10) + "," + drive(11) + "," + drive(12) + "," + drive(13) +
                              "], \"spanDrives\": [{}, {}], \"diskCachePolicy\": \"ENABLED\","
                              " \"encryption\": \"FDE\"}";
    const std::string rest =
        ", \"newVirtualDrives\": ["
        "{\"name\": \"alpha\", \"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}},"
        " \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}, \"initialization\": \"FAST\","
        " \"setting\": {\"readPolicy\": \"READ-AHEAD\", \"writePolicy\": \"WRITE-THRU\","
        " \"ioCachePolicy\": \"CACHED-IO\", \"accessPolicy\": \"HIDDEN\"}},"
        "{\"size\": {\"storage\": {\"value\": 100, \"unit\": \"MB\"}}, \"setting\": {\"writePolicy\": "
        "\"WRITE-BACK\"}},"
        "{\"name\": \"gamma\", \"size\": {\"storage\": {\"value\": 10, \"unit\": \"MB\"}},"
        " \"stripeSize\": {\"value\": 1, \"unit\": \"MB\"}}],"
        " \"newSpares\": [{\"physicalDevice\": " +
        drive(14) +
        "}],"
        " \"logicalDriveInfo\": [{\"settings\": {\"enableHAShare\": {\"supported\": true}}}]";
    const Answer answer = post(body(group, rest));
    ASSERT_EQ(200, answer.status) << text(answer.body);
    EXPECT_EQ(0u, code(answer.body));
    ASSERT_EQ(1u, state().added.size());

    // 32 bytes of header, two arrays of 288, three logical drives of 256 and one spare of 40 make
    // 1416. The buffer starts as zeros, so bytes that no put() below touches are expected to be
    // sent as zero.
    Bytes expected(1416, 0);
    put(expected, 0, 4, 1416);
    put(expected, 4, 2, 2);   // arrays
    put(expected, 6, 2, 288); // their form
    put(expected, 8, 2, 3);   // logical drives
    put(expected, 10, 2, 256);
    put(expected, 12, 2, 1); // spares
    put(expected, 14, 2, 40);
    for (int s = 0; s < 2; ++s) {
        const std::size_t a = 32 + 288 * s;
        // Drives 8 to 10 hold 1,000,000 blocks, but the second span has drives of 900,000. Both
        // arrays carry the lower number, because the spans of one group have to offer the same
        // size.
        put(expected, a + 0, 8, 900000); // the smallest drive of all spans
        put(expected, a + 8, 1, 3);
        put(expected, a + 10, 2, 1 + s); // free references 1 and 2
        for (int j = 0; j < 3; ++j) {
            // The list runs on over the spans: the last drive of the second is 8 + 3 * 1 + 2 = 13,
            // with sequence number 0x10D.
            const int dev = 8 + 3 * s + j;
            put(expected, a + 32 + 8 * j, 2, dev);
            put(expected, a + 34 + 8 * j, 2, 0x100 + dev);
            put(expected, a + 36 + 8 * j, 1, 24);
        }
    }
    // What differs between the three logical drives; the bytes they share are written in the loop
    // below. Each start is the sum of the blocks before it on a drive: 524,288 + 51,200 = 575,488
    // for the third. stripe is the power of two of the stripe in 512-byte blocks: 64 KB is 128
    // blocks, so 7, and 1 MB is 2,048 blocks, so 11.
    struct Ld {
        std::uint8_t tid;
        const char* name;
        std::uint8_t cache, access, init, stripe;
        bool exclusive;
        std::uint64_t start, blocks;
    } lds[] = {
        // 1 GB = 2,097,152 blocks; RAID 5 over 3: /2; two spans: /2.
        {3, "alpha", 4 | 0 | 96, 15, 1, 7, false, 0, 524288},
        // 100 MB: 204,800 / 2 / 2; write back forced; the default stripe.
        {4, "", 17, 0, 0, 6, true, 524288, 51200},
        // 10 MB: 5,120 per drive, rounded down to the 2,048 blocks of 1 MB.
        {5, "gamma", 0, 0, 0, 11, true, 575488, 4096},
    };
    for (int i = 0; i < 3; ++i) {
        const std::size_t l = 32 + 2 * 288 + 256 * i;
        put(expected, l + 0, 1, lds[i].tid);
        // Copies the letters up to the terminating zero. A drive without a name leaves the field
        // all zero.
        for (std::size_t c = 0; lds[i].name[c] != '\0'; ++c) {
            put(expected, l + 4 + c, 1, static_cast<std::uint8_t>(lds[i].name[c]));
        }
        put(expected, l + 20, 1, lds[i].cache);
        put(expected, l + 21, 1, lds[i].access);
        put(expected, l + 22, 1, 1); // disk cache enabled
        // The request has one entry in logicalDriveInfo, and the first virtual drive alone is
        // expected with 0 here. The two that have no entry at their index get 4.
        put(expected, l + 25, 1, lds[i].exclusive ? 4 : 0);
        put(expected, l + 32, 1, 5); // PRL
        put(expected, l + 33, 1, 3); // RLQ
        put(expected, l + 35, 1, lds[i].stripe);
        // Drives per span, then the number of spans.
        put(expected, l + 36, 1, 3);
        put(expected, l + 37, 1, 2);
        put(expected, l + 38, 1, 3);
        put(expected, l + 39, 1, lds[i].init);
        put(expected, l + 42, 1, 1); // FDE on a BK controller
        // The start and the length are counted on one drive, so they are the same in each span;
        // what differs is the array reference, 1 for the first span and 2 for the second.
        for (int s = 0; s < 2; ++s) {
            put(expected, l + 64 + 24 * s, 8, lds[i].start);
            put(expected, l + 72 + 24 * s, 8, lds[i].blocks);
            put(expected, l + 80 + 24 * s, 2, 1 + s);
        }
    }
    // The spare comes behind all arrays and logical drives, at 32 + 576 + 768 = 1376. It is
    // dedicated to the new group: a count of 2 at offset 7 and then the references 1 and 2 of the
    // two new arrays.
    const std::size_t sp = 32 + 2 * 288 + 3 * 256;
    put(expected, sp + 0, 2, 14);
    put(expected, sp + 2, 2, 0x10E);
    put(expected, sp + 4, 1, 1);
    put(expected, sp + 7, 1, 2);
    put(expected, sp + 8, 2, 1);
    put(expected, sp + 10, 2, 2);
    const Bytes& sent = state().added[0];
    // The sizes are compared first and with ASSERT, so that sent[i] below stays inside the buffer.
    // The loop stops at the first byte that differs and names its offset, which a comparison of
    // the whole vectors would not do.
    ASSERT_EQ(expected.size(), sent.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(int(expected[i]), int(sent[i])) << "byte " << i;
    }
}

TEST_F(DriveGroupCreation, OneSpanInTheExtendedFormOnAGX3Controller)
{
    state().generation = "GX3";
    state().configuration = ConfigBuilder(true)
                                .array(0, 500000, {20, 21})
                                .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 1000))
                                .bytes();
    // No pass-through: the used-id list fails, the configuration's free ids still hold.
    state().failures["getLDQueryList"] = 1046;
    // Members that hold the 1 GB the mirror asks for.
    state().drives[8].sizeInBlocks = 3000000;
    state().drives[9].sizeInBlocks = 3000000;
    // The one span is given as an empty array here, while other requests use an empty object or a
    // number. What counts is how many entries there are, not what is in them.
    const std::string group = "{\"raidLevel\": \"1\", \"physicalDevices\": [" + drive(8) + "," + drive(9) +
                              "], \"spanDrives\": [[]]}";
    const std::string rest =
        ", \"newVirtualDrives\": [{\"name\": \"m\", \"size\": {\"storage\": {\"value\": 1,"
        " \"unit\": \"GB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}],"
        " \"newSpares\": [{\"physicalDevice\": " +
        drive(14) + "}]";
    const Answer answer = post(body(group, rest));
    ASSERT_EQ(200, answer.status) << text(answer.body);
    ASSERT_EQ(1u, state().added.size());

    // One array of 544 bytes and one logical drive: 832 bytes. The request names drive 14 as a
    // spare, yet no spare record is added and the count at offset 12 stays zero, while the record
    // size of 40 is still written.
    Bytes expected(32 + 544 + 256, 0);
    put(expected, 0, 4, expected.size());
    put(expected, 4, 2, 1);
    put(expected, 6, 2, 544);
    put(expected, 8, 2, 1);
    put(expected, 10, 2, 256);
    put(expected, 14, 2, 40); // spares of a GX3 controller are not read
    put(expected, 32 + 0, 8, 3000000);
    // The extended form moves the fields: the drive count takes two bytes at offset 8, the
    // reference stands at 12 instead of 10, and a drive entry takes 16 bytes instead of 8. 32 + 32
    // * 16 gives the 544 bytes.
    put(expected, 32 + 8, 2, 2);
    put(expected, 32 + 12, 2, 1);
    for (int j = 0; j < 2; ++j) {
        put(expected, 32 + 32 + 16 * j, 2, 8 + j);
        put(expected, 32 + 34 + 16 * j, 2, 0x108 + j);
        put(expected, 32 + 36 + 16 * j, 1, 24);
    }
    const std::size_t l = 32 + 544;
    // With the query failing, the 2 in usedTargetIds is not known; the ids are taken from the
    // configuration alone, which uses 0, so 1 is the first free one.
    put(expected, l + 0, 1, 1); // not 0: target id 0 is in use
    put(expected, l + 4, 1, 'm');
    put(expected, l + 22, 1, 2); // the vocabulary's default disk cache
    put(expected, l + 32, 1, 1);
    put(expected, l + 35, 1, 7);
    put(expected, l + 36, 1, 2);
    put(expected, l + 37, 1, 1);
    put(expected, l + 38, 1, 3);
    put(expected, l + 72, 8, 2097152); // RAID 1 over 2 keeps the size per drive
    put(expected, l + 80, 2, 1);
    EXPECT_EQ(expected, state().added[0]);
}

TEST_F(DriveGroupCreation, RefusalsAnswerWithoutSendingAConfiguration)
{
    const std::string three = "[" + drive(8) + "," + drive(9) + "," + drive(10) + "]";
    // One request that has to be refused for each step of the handler, roughly in the order of the
    // steps. Where a request has more than one thing wrong, the expected text also fixes which
    // check comes first: the unknown drive 99 is reported although that request names no virtual
    // drive either.
    struct Case {
        const char* what;
        std::string text;
        int status;
        std::int64_t code; // -1: no status object
        // Compared with the end of a description, so text in front of it does not matter. An empty
        // ending goes with code -1, where there is no description to compare.
        const char* ending;
    } cases[] = {
        // Unreadable: 408 {1}, and a second status naming the member.
        {"no parameters", "{}", 408, 1, "\"parameters\" takes an array; given nothing"},
        {"parameters not an array", "{\"parameters\": {}}", 408, 1,
         "\"parameters\" takes an array; given an object"},
        {"empty parameters", "{\"parameters\": []}", 400, 2, "Invalid Input"},
        {"empty group", "{\"parameters\": [{\"newDrivedriveGroup\": {}}]}", 400, 2, "Invalid Input"},
        {"no drives, no spans", body("{\"raidLevel\": \"0\"}"), 400, 2, "Invalid Input"},
        {"drives without spans", body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + "}"), 400, 2,
         "Error. No span given for the drives"},
        {"fewer drives than spans",
         body("{\"raidLevel\": \"0\", \"physicalDevices\": [" + drive(8) + "], \"spanDrives\": [1, 2]}"), 400,
         2, "Error. Fewer drives than spans"},
        {"nine spans",
         body("{\"raidLevel\": \"0\", \"physicalDevices\": " + three +
              ", \"spanDrives\": [1,2,3,4,5,6,7,8,9]}"),
         400, 2, "Error. A drive group has 1 to 8 spans"},
        {"drive URI not a text",
         body("{\"raidLevel\": \"0\", \"physicalDevices\": [8], \"spanDrives\": [1]}"), 408, 1,
         "\"parameters[1].newDrivedriveGroup.physicalDevices[0]\" takes a text; given 8"},
        {"admission",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": [" + drive(8) + "," + drive(9) +
              "], \"spanDrives\": [1]}"),
         400, 2, "Error. Insufficient drives for the Raid Level"},
        {"unknown drive",
         body("{\"raidLevel\": \"0\", \"physicalDevices\": [" + drive(99) + "], \"spanDrives\": [1]}"), 408,
         1, "Error. Problem getting Pd Info"},
        {"unknown spare",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}",
              ", \"newSpares\": [{\"physicalDevice\": " + drive(98) +
                  "}], \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}]"),
         408, 1, "Error fethcing Spare PD information "},
        // A drive group without a virtual drive would hold its drives where
        // no list shows them.
        {"no virtual drive",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}",
              ", \"newVirtualDrives\": []"),
         400, 2, "Error. No virtual drive to create"},
        {"virtual drives not named",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}"), 400, 2,
         "Error. No virtual drive to create"},
        {"long name",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}",
              ", \"newVirtualDrives\": [{\"name\": \"sixteen-letters!\", \"size\": {\"storage\": {\"value\": "
              "1, \"unit\": \"GB\"}}}]"),
         400, 2, "Character length exceeds allowed limit of 15"},
        {"size unit",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}",
              ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"XB\"}}}]"),
         400, 2, "Error. Invalid virtual drive size"},
        {"size no number",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}",
              ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": \"1\", \"unit\": \"GB\"}}}]"),
         400, 2, "Error. Invalid virtual drive size"},
        {"stripe of 0 KB",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}",
              ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}, "
              "\"stripeSize\": {\"value\": 0, \"unit\": \"KB\"}}]"),
         400, 2, "Error. Invalid stripe size"},
        {"unknown policy name",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}",
              ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}, "
              "\"setting\": {\"readPolicy\": \"SOMETIMES\"}}]"),
         408, -1, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a configuration sent by one case is not blamed on the
        // next.
        state().added.clear();
        const Answer answer = post(c.text);
        EXPECT_EQ(c.status, answer.status) << c.what << ": " << text(answer.body);
        if (c.code < 0) {
            // A policy name that is not in the vocabulary answers with status 408 and an empty
            // body, so there is no code or text to look at.
            EXPECT_TRUE(answer.body.Empty()) << c.what << ": " << text(answer.body);
        } else if (answer.body.Find("status") != answer.body.end()) {
            EXPECT_EQ(std::uint64_t(c.code), code(answer.body)) << c.what;
            // The first status ends so, or the second that names the member.
            const json::Array& statuses = answer.body["status"];
            const std::string d = description(answer.body);
            // An answer may have one status or two. A missing second one becomes an empty text,
            // which does not end in any of the texts above, so the comparison needs no case of its
            // own.
            const std::string second =
                statuses.Size() > 1 ? static_cast<const json::String&>(statuses[1]["description"]).Value()
                                    : "";
            const std::string end = c.ending;
            const auto endsSo = [&end](const std::string& s) {
                // The length is tested first, because s.size() - end.size() is unsigned and would
                // wrap to a huge offset for a shorter text.
                return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
            };
            EXPECT_TRUE(endsSo(d) || endsSo(second)) << c.what << ": " << text(answer.body);
            EXPECT_EQ(std::string::npos, d.find("/work")) << "no build path in an answer: " << d;
        } else {
            // Without this branch a refusal that lost its status object would pass unnoticed,
            // since the checks above are skipped for it.
            ADD_FAILURE() << c.what << ": no status object";
        }
        EXPECT_TRUE(state().added.empty()) << c.what;
    }
}

// A refusal the controller causes answers 408 with its message, then a
// second status that says what to do about it, and names no source file of
// the server; a request the client must mend answers 400 with code 2 and the check's text
// alone, no source of the server; a fault that no step expects is the
// server's, answered 500 as every handler's is, never a 408.
TEST_F(DriveGroupCreation, RefusalsSayWhatToDoAndAnUnexpectedFaultIsTheServers)
{
    const std::string three = "[" + drive(8) + "," + drive(9) + "," + drive(10) + "]";
    // Starts with a comma, so it can stand as rest on its own or follow newSpares, as in the spare
    // case below.
    const std::string oneGb = ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": "
                              "\"GB\"}}}]";
    // Here the two texts are compared whole, not by their end: description is the first status and
    // reason the advice in the second.
    struct Case {
        const char* what;
        std::string text;
        std::uint64_t code;
        std::string description;
        std::string reason;
    } cases[] = {
        {"member drive",
         body("{\"raidLevel\": \"0\", \"physicalDevices\": [" + drive(99) + "], \"spanDrives\": [1]}"), 1,
         "Error. Problem getting Pd Info",
         "the controller could not read a drive that \"physicalDevices\" names: name only drives the "
         "controller "
         "lists under physicalDevices"},
        {"spare",
         body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}",
              ", \"newSpares\": [{\"physicalDevice\": " + drive(98) + "}]" + oneGb),
         1, "Error fethcing Spare PD information ",
         "the controller could not read a spare drive that the request names: name only drives the "
         "controller "
         "lists under physicalDevices"},
    };
    for (const Case& c : cases) {
        state().added.clear();
        const Answer answer = post(c.text);
        EXPECT_EQ(408, answer.status) << c.what << ": " << text(answer.body);
        EXPECT_EQ(c.code, code(answer.body)) << c.what;
        EXPECT_EQ(c.description, description(answer.body)) << c.what;
        EXPECT_EQ(c.reason, reason(answer.body)) << c.what;
        EXPECT_EQ(std::string::npos, text(answer.body).find("File :")) << c.what;
        EXPECT_TRUE(state().added.empty()) << c.what;
    }

    const std::string oneSpan =
        "{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}";
    // Three drives pass the admission, since RAID 1 over more than two is held to the 1E limits of
    // 3..32. The later check for an even number of drives is the one that refuses them.
    const std::string r1 = "{\"raidLevel\": \"1\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}";
    // The stripe case uses 3 KB, which is 6 blocks. The record stores a stripe as a power of two,
    // so 6 has no value that could be written.
    const struct {
        const char* what;
        std::string text;
        const char* description;
    } mistakes[] = {
        {"drives without spans", body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + "}"),
         "Error. No span given for the drives"},
        {"nine spans",
         body("{\"raidLevel\": \"0\", \"physicalDevices\": " + three +
              ", \"spanDrives\": [1,2,3,4,5,6,7,8,9]}"),
         "Error. A drive group has 1 to 8 spans"},
        {"no virtual drive", body(oneSpan), "Error. No virtual drive to create"},
        {"long name",
         body(oneSpan, ", \"newVirtualDrives\": [{\"name\": \"sixteen-letters!\", \"size\": {\"storage\": "
                       "{\"value\": 1, \"unit\": \"GB\"}}}]"),
         "Character length exceeds allowed limit of 15"},
        {"size unit",
         body(oneSpan,
              ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"XB\"}}}]"),
         "Error. Invalid virtual drive size"},
        {"stripe of 3 KB",
         body(oneSpan, ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}, "
                       "\"stripeSize\": {\"value\": 3, \"unit\": \"KB\"}}]"),
         "Error. Invalid stripe size"},
        {"RAID 1 on three drives", body(r1, oneGb), "Error. RAID 1 takes an even number of drives per span"},
    };
    for (const auto& c : mistakes) {
        state().added.clear();
        const Answer answer = post(c.text);
        EXPECT_EQ(400, answer.status) << c.what << ": " << text(answer.body);
        EXPECT_EQ(2u, code(answer.body)) << c.what;
        EXPECT_EQ(c.description, description(answer.body)) << c.what;
        EXPECT_TRUE(state().added.empty()) << c.what;
    }

    // Too few drives for the RAID level is the request's to mend: 400 with
    // the message alone, no source of the server in it.
    state().added.clear();
    // The request also names no virtual drive. That the answer speaks of the drives shows that the
    // admission runs before the virtual drives are looked at.
    const Answer tooFew = post(body("{\"raidLevel\": \"5\", \"physicalDevices\": [" + drive(8) + "," +
                                    drive(9) + "], \"spanDrives\": [1]}"));
    EXPECT_EQ(400, tooFew.status) << text(tooFew.body);
    EXPECT_EQ(2u, code(tooFew.body));
    EXPECT_EQ("Error. Insufficient drives for the Raid Level", description(tooFew.body));
    EXPECT_TRUE(state().added.empty());

    // The hook throws while the configuration is being read, after the request has passed its own
    // checks. The answer says just "failure": the text of the exception does not reach the client.
    state().onConfigurationRead = [] { throw std::runtime_error("no step expects this"); };
    const Answer answer =
        post(body("{\"raidLevel\": \"5\", \"physicalDevices\": " + three + ", \"spanDrives\": [1]}", oneGb));
    // The hook is taken out again as soon as the answer is there, so it cannot throw in a request
    // added below.
    state().onConfigurationRead = nullptr;
    EXPECT_EQ(500, answer.status) << text(answer.body);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_EQ("failure", description(answer.body));
    EXPECT_TRUE(state().added.empty());
}

// The virtual drives' total against what the group's drives hold at its
// level (the smallest member times the drives, less the mirror or parity):
// what holds is sent, a KB more is refused as a free space refuses it and
// nothing reaches the controller. Drives 8 to 10 hold 1,000,000 blocks
// (500,000 KB), 11 and 12 900,000.
TEST_F(DriveGroupCreation, VirtualDrivesLargerThanTheGroupHoldsAreRefusedBeforeAnythingIsSent)
{
    // The value is passed as text and goes into the JSON unchanged, so the large numbers below
    // reach the reader as written.
    const auto sized = [](const std::string& value, const char* unit) {
        return "{\"size\": {\"storage\": {\"value\": " + value + ", \"unit\": \"" + unit + "\"}}}";
    };
    // The amounts are KB, two blocks each. RAID 5 over 8, 9 and 11 counts three drives of 900,000
    // blocks, two of them for data: 1,800,000 blocks or 900,000 KB, so 900,001 is too much. RAID
    // 10 gives the same 900,000 KB: two spans, each with one drive's worth of 900,000 blocks,
    // although the first span alone could hold more.
    struct Case {
        const char* what;
        const char* level;
        std::vector<int> drives;
        const char* spans;
        std::string virtualDrives;
        bool fits;
    } cases[] = {
        {"RAID 0 full", "0", {8}, "[{}]", sized("500000", "KB"), true},
        {"RAID 0 a KB more", "0", {8}, "[{}]", sized("500001", "KB"), false},
        {"RAID 1 full", "1", {8, 9}, "[{}]", sized("500000", "KB"), true},
        {"RAID 1 a KB more", "1", {8, 9}, "[{}]", sized("500001", "KB"), false},
        {"RAID 5 full", "5", {8, 9, 10}, "[{}]", sized("1000000", "KB"), true},
        {"RAID 5 a KB more", "5", {8, 9, 10}, "[{}]", sized("1000001", "KB"), false},
        {"RAID 5, the smallest drive counts", "5", {8, 9, 11}, "[{}]", sized("900001", "KB"), false},
        {"RAID 10 full", "10", {8, 9, 11, 12}, "[{}, {}]", sized("900000", "KB"), true},
        {"RAID 10 a KB more", "10", {8, 9, 11, 12}, "[{}, {}]", sized("900001", "KB"), false},
        {"two that fit together",
         "0",
         {8},
         "[{}]",
         sized("250000", "KB") + ", " + sized("250000", "KB"),
         true},
        {"two that fit each but not together",
         "0",
         {8},
         "[{}]",
         sized("250000", "KB") + ", " + sized("250001", "KB"),
         false},
        {"65536 GB", "1", {8, 9}, "[{}]", sized("65536", "GB"), false},
        {"4294967296 GB", "1", {8, 9}, "[{}]", sized("4294967296", "GB"), false},
    };
    // A KB more than drive 8 holds is 1,000,002 blocks. Rounded down to the default stripe of 64
    // blocks that would be 1,000,000 again and would fit, so the total has to be judged before
    // rounding. 65536 GB is 2 to the 37th blocks and 4294967296 GB is 2 to the 53rd: in 32 bits
    // both would be zero and pass as small.
    for (const Case& c : cases) {
        state().added.clear();
        std::string members;
        for (int d : c.drives) {
            members += (members.empty() ? "" : ",") + drive(d);
        }
        const Answer answer =
            post(body("{\"raidLevel\": \"" + std::string(c.level) + "\", \"physicalDevices\": [" + members +
                          "], \"spanDrives\": " + c.spans + "}",
                      ", \"newVirtualDrives\": [" + c.virtualDrives + "]"));
        if (c.fits) {
            EXPECT_EQ(200, answer.status) << c.what << ": " << text(answer.body);
            EXPECT_EQ(1u, state().added.size()) << c.what;
            // The checks below are for refusals and would fail on a request that was sent.
            continue;
        }
        EXPECT_EQ(400, answer.status) << c.what << ": " << text(answer.body);
        EXPECT_EQ(32u, code(answer.body)) << c.what;
        EXPECT_EQ("Error. volume size specified is more than max Ld size allowed for this config",
                  description(answer.body))
            << c.what;
        EXPECT_TRUE(state().added.empty()) << c.what;
    }
}

TEST_F(DriveGroupCreation, NoFreeTargetIdOrArrayReferenceAndAFailedAdd)
{
    // Two spans of one drive each, so the request needs two free array references and one target
    // id. It is valid in itself; the three parts of the test change what the controller holds or
    // answers.
    const std::string request =
        body("{\"raidLevel\": \"0\", \"physicalDevices\": [" + drive(8) + "," + drive(9) +
                 "], \"spanDrives\": [1, 2]}",
             ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 512, \"unit\": \"MB\"}}}]");
    ConfigBuilder full;
    full.array(0, 500000, {20, 21});
    // All 256 target ids are taken by logical drives of one block on array 0. Array references are
    // still plentiful, so the refusal can come from the ids alone.
    for (int tid = 0; tid < 256; ++tid) {
        full.logicalDrive(LdSpec::of(static_cast<std::uint8_t>(tid), 0, 2).span(0, 0, 1));
    }
    state().configuration = full.bytes();
    Answer answer = post(request);
    EXPECT_EQ(408, answer.status);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_NE(std::string::npos, description(answer.body).find("Error. Maximum volume already configured"));

    ConfigBuilder arrays;
    // References 0 to 254 are taken and 255 is left. One free reference is not enough for two
    // spans, and since no logical drive exists here the target ids cannot be the cause.
    for (int ref = 0; ref < 255; ++ref) {
        arrays.array(static_cast<std::uint16_t>(ref), 1000, {static_cast<std::uint16_t>(100 + ref)});
    }
    state().configuration = arrays.bytes();
    answer = post(request);
    EXPECT_EQ(408, answer.status);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_NE(std::string::npos,
              description(answer.body).find("Error. Maximum number array is already configured"));
    EXPECT_TRUE(state().added.empty());

    // The controller refusing the configuration: 500 with its status's code.
    state().configuration = ConfigBuilder().bytes();
    state().failures["addConfigurationData"] = 3;
    answer = post(request);
    EXPECT_EQ(500, answer.status) << text(answer.body);
    // The controller's status 3 comes back in the answer as 0x10000 + 3, which sets it apart from
    // the handler's own codes 1 and 2.
    EXPECT_EQ(0x10003u, code(answer.body));
    // The buffer is recorded although the call failed, which shows that the refusal came from the
    // controller and not from a check before it.
    EXPECT_EQ(1u, state().added.size());
}

TEST_F(DriveGroupCreation, WithoutTheGenerationNameTheAdmissionIsSkipped)
{
    state().failures["getControllerGenName"] = 3;
    const std::string two = "[" + drive(8) + "," + drive(9) + "]";
    // RAID 5 over 2 passes without the admission check...
    Answer answer =
        post(body("{\"raidLevel\": \"5\", \"physicalDevices\": " + two + ", \"spanDrives\": [1]}",
                  ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 256, \"unit\": \"MB\"}}}]"));
    // RAID 5 over 2 has 2 - 1 = 1 data drive, so 256 MB needs 524,288 blocks on each, less than
    // the 1,000,000 they hold. The formulas can work with that, and nothing else stops it.
    EXPECT_EQ(200, answer.status) << text(answer.body);
    // ...RAID 6 over 2 would divide by zero: refused before anything is sent.
    state().added.clear();
    answer =
        post(body("{\"raidLevel\": \"6\", \"physicalDevices\": " + two + ", \"spanDrives\": [1]}",
                  ", \"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}]"));
    // 2 - 2 leaves no data drive. The text is the same as the one of the admission, but here it
    // comes from the check of the virtual drives, which does not depend on the generation name.
    EXPECT_EQ(400, answer.status) << text(answer.body);
    EXPECT_EQ(2u, code(answer.body));
    EXPECT_EQ("Error. Insufficient drives for the Raid Level", description(answer.body));
    EXPECT_TRUE(state().added.empty());
}

TEST_F(DriveGroupCreation, BadControllerIdAnswersInvalidUriParameter)
{
    // An empty parameters array on a valid controller answers 400 with code 2, as in the table of
    // refusals. Getting 404 here shows that the id in the URI is read before the body is judged.
    const Answer answer = request("/servers/0/controllers/abc/drivegroups", http::RestApi::POST,
                                  parseText("{\"parameters\": []}"));
    EXPECT_EQ(404, answer.status);
    EXPECT_EQ(5002u, code(answer.body));
}

} // namespace
