// Virtual drives on the free space of an existing drive group, POST
// /servers/{server_id}/controllers/{controller_id}/virtualdrives with
// "uponFreeSpace", run in process over ScanCommandTable: the captured
// addConfigurationData buffer against one laid out by hand, the hole and
// stripe arithmetic, the free-space URI checks and every refusal, which
// sends nothing.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "plugins/model/FreeHoleRecords.h"
#include "plugins/model/VirtualDriveLayout.h"

#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;
using Bytes = std::vector<std::uint8_t>;

const std::string CREATE = "/servers/0/controllers/0/virtualdrives";

void put(Bytes& b, std::size_t offset, std::size_t width, std::uint64_t value)
{
    for (std::size_t i = 0; i < width; ++i) {
        b.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t get(const Bytes& b, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= std::uint64_t{b.at(offset + i)} << (8 * i);
    }
    return value;
}

std::string prefixed(const std::string& path)
{
    return launcher::Preferences::get_instance()->get_uri_prefix() + path;
}

// A virtual drive of the request: its size, stripe and any further members.
std::string vd(const std::string& name, double size, const std::string& unit, int stripeKb = 64,
               const std::string& more = "")
{
    std::ostringstream out;
    out << "{\"name\": \"" << name << "\", \"size\": {\"storage\": {\"value\": " << size << ", \"unit\": \""
        << unit << "\"}}, \"stripeSize\": {\"value\": " << stripeKb << ", \"unit\": \"KB\"}" << more << "}";
    return out.str();
}

// Three arrays in the configuration's form with references 0, 3 and 5 (the
// ones between were deleted): a mirror of drives 4 and 5, a RAID 5 group of
// drives 8-11 (3,000,000 blocks per drive, one logical drive on its first
// 1,000,000) and a single drive 12.
class FreeSpaceCreation : public ArrayScanFixture {
public:
    using ArrayScanFixture::state;

    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        state().mfcTreatR1EAsR10 = 0;
        for (std::uint16_t d : {4, 5, 8, 9, 10, 11, 12}) {
            FakeDrive drive;
            drive.sizeInBlocks = 3000000;
            drive.sequence = static_cast<std::uint16_t>(0x100 + d);
            state().drives[d] = drive;
        }
        layOut(true, raid5());
    }

    static LdSpec raid5()
    {
        LdSpec spec = LdSpec::of(1, 5, 4);
        spec.rlq = 3;
        return spec;
    }

    // The group's own logical drive is left out when `groupDrive` is null.
    void layOut(bool extended, const LdSpec* groupDrive,
                std::vector<std::uint16_t> groupDrives = {8, 9, 10, 11})
    {
        LdSpec mirror = LdSpec::of(0, 1, 2);
        LdSpec single = LdSpec::of(2, 0, 1);
        ConfigBuilder config(extended);
        config.array(0, 3000000, {4, 5}).array(3, 3000000, groupDrives).array(5, 3000000, {12});
        config.logicalDrive(mirror.span(0, 0, 3000000));
        if (groupDrive != nullptr) {
            LdSpec spec = *groupDrive;
            spec.targetId = 1;
            config.logicalDrive(spec.span(3, 0, 1000000));
        }
        config.logicalDrive(single.span(5, 0, 3000000));
        state().configuration = config.bytes();
    }
    void layOut(bool extended, const LdSpec& groupDrive,
                std::vector<std::uint16_t> groupDrives = {8, 9, 10, 11})
    {
        layOut(extended, &groupDrive, groupDrives);
    }

    // The URI of the RAID 5 group's first free space, from its free-space
    // list (named there on the path as requested, here under the configured prefix).
    std::string groupFreeSpace()
    {
        const Answer groups = request("/servers/0/controllers/0/drivegroups");
        EXPECT_EQ(200, groups.status) << text(groups.body);
        for (std::size_t g = 0; g < 3; ++g) {
            const Answer spaces =
                request("/servers/0/controllers/0/drivegroups/" + std::to_string(g) + "/freespaces");
            if (spaces.status != 200) {
                continue;
            }
            const json::Array& values = spaces.body["values"];
            if (values.Size() == 1 && g == 1) {
                const std::string uri = static_cast<const json::String&>(values[0]["self"]["uri"]).Value();
                return prefixed(uri.substr(std::string(PREFIX).size()));
            }
        }
        ADD_FAILURE() << "no free space on drive group 1";
        return std::string();
    }

    Answer create(const std::string& freeSpace, const std::string& drives)
    {
        std::istringstream in("{\"parameters\": [{\"uponFreeSpace\": \"" + freeSpace +
                              "\", \"virtualDrives\": [" + drives + "]}]}");
        json::Object body;
        json::Reader::Read(body, in);
        return request(CREATE, http::RestApi::POST, body);
    }
    Answer create(const std::string& drives) { return create(groupFreeSpace(), drives); }

    const Bytes& sent()
    {
        EXPECT_EQ(1u, state().added.size());
        static const Bytes none;
        return state().added.empty() ? none : state().added.back();
    }
};

// Two new drives on the RAID 5 group of the 544-byte form, with every
// policy named and forced write back in the manufacturing defaults.
TEST_F(FreeSpaceCreation, TwoDrivesInThe544FormByteForByte)
{
    state().mfcBytes[14] = {1};
    const Bytes present = state().configuration;
    const std::string settings =
        ", \"setting\": {\"readPolicy\": \"READ-AHEAD\", \"writePolicy\": \"WRITE-BACK\","
        " \"ioCachePolicy\": \"CACHED-IO\", \"accessPolicy\": \"READ-ONLY\","
        " \"diskCachePolicy\": \"ENABLED\"}, \"initialization\": \"FAST\","
        " \"clusterAccess\": \"EXCLUSIVE\"";
    const Answer answer = create(vd("first", 1, "GB", 64, settings) + "," + vd("second", 512, "MB", 128));
    ASSERT_EQ(201, answer.status) << text(answer.body);
    EXPECT_EQ(0u, code(answer.body));
    EXPECT_EQ("success", description(answer.body));

    // Header; the three array records repeated as they are; two records.
    Bytes expected(32 + 3 * 544 + 2 * 256, 0);
    ASSERT_EQ(2176u, expected.size());
    put(expected, 0, 4, 2176);
    put(expected, 4, 2, 3);
    put(expected, 6, 2, 544);
    put(expected, 8, 2, 2);
    put(expected, 10, 2, 256);
    put(expected, 14, 2, 40);
    std::copy(present.begin() + 32, present.begin() + 32 + 3 * 544, expected.begin() + 32);
    struct Drive {
        std::uint8_t tid;
        std::string name;
        std::uint8_t cache, access, disk, cluster, stripe, init;
        std::uint64_t start, blocks;
    } drives[] = {
        // 2,097,152 blocks over 3 data drives: 699,050, to 128-block stripes.
        {3, "first", 4 | 17 | 96, 2, 1, 4, 7, 1, 1000000, 699008},
        // 1,048,576 / 3 = 349,525, to 256-block stripes; right after the first.
        {4, "second", 0, 0, 0, 0, 8, 0, 1699008, 349440},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t l = 32 + 3 * 544 + 256 * i;
        const Drive& d = drives[i];
        put(expected, l + 0, 1, d.tid);
        for (std::size_t c = 0; c < d.name.size(); ++c) {
            put(expected, l + 4 + c, 1, static_cast<std::uint8_t>(d.name[c]));
        }
        put(expected, l + 0x14, 1, d.cache);
        put(expected, l + 0x15, 1, d.access);
        put(expected, l + 0x16, 1, d.disk);
        put(expected, l + 0x19, 1, d.cluster);
        put(expected, l + 0x20, 1, 5); // the group's PRL and RLQ
        put(expected, l + 0x21, 1, 3);
        put(expected, l + 0x23, 1, d.stripe);
        put(expected, l + 0x24, 1, 4);
        put(expected, l + 0x25, 1, 1);
        put(expected, l + 0x26, 1, 3);
        put(expected, l + 0x27, 1, d.init);
        put(expected, l + 0x40, 8, d.start);
        put(expected, l + 0x48, 8, d.blocks);
        put(expected, l + 0x50, 2, 3); // array reference 3
    }
    const Bytes& buffer = sent();
    ASSERT_EQ(expected.size(), buffer.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(int(expected[i]), int(buffer[i])) << "byte " << i;
    }
}

// The drives per span come from the array record whose own reference is
// the group's, wherever it stands among the records (references 0, 3, 5);
// the level and qualifier from the group's first logical drive.
TEST_F(FreeSpaceCreation, LevelFromTheGroupsLogicalDriveAndDrivesFromItsOwnArrayRecord)
{
    struct Case {
        const char* what;
        std::uint8_t prl, rlq;
        bool extended;
        std::uint64_t blocks; // per drive of 1 GB (2,097,152 blocks) over 4 drives
    } cases[] = {
        {"RAID 5, 544 form", 5, 3, true, 699008},
        {"RAID 5, 288 form", 5, 3, false, 699008},
        {"RAID 6", 6, 3, false, 1048576},
        {"RAID 0", 0, 0, true, 524288},
        // The scan spells this level "1-EC", which reads as 1: the record keeps its qualifier.
        {"1E with qualifier 1", 17, 1, false, 1048576},
    };
    for (const Case& c : cases) {
        state().added.clear();
        LdSpec group = LdSpec::of(1, c.prl, 4);
        group.rlq = c.rlq;
        layOut(c.extended, group);
        const Answer answer = create(vd("new", 1, "GB"));
        ASSERT_EQ(201, answer.status) << c.what << ": " << text(answer.body);
        const Bytes& buffer = sent();
        const std::size_t arraySize = c.extended ? 544 : 288;
        ASSERT_EQ(32 + 3 * arraySize + 256, buffer.size()) << c.what;
        const std::size_t l = 32 + 3 * arraySize;
        EXPECT_EQ(c.prl, get(buffer, l + 0x20, 1)) << c.what;
        EXPECT_EQ(c.rlq, get(buffer, l + 0x21, 1)) << c.what;
        EXPECT_EQ(4u, get(buffer, l + 0x24, 1)) << c.what;
        EXPECT_EQ(1000000u, get(buffer, l + 0x40, 8)) << c.what;
        EXPECT_EQ(c.blocks, get(buffer, l + 0x48, 8)) << c.what;
        EXPECT_EQ(3u, get(buffer, l + 0x50, 2)) << c.what;
    }
}

TEST_F(FreeSpaceCreation, AGroupWithoutAVirtualDriveIsRefused)
{
    const std::string space = groupFreeSpace();
    layOut(true, nullptr);
    const Answer answer = create(space, vd("new", 1, "GB"));
    EXPECT_EQ(400, answer.status) << text(answer.body);
    EXPECT_EQ(32u, code(answer.body));
    EXPECT_EQ("Error. Maximum number array is already configured", description(answer.body));
    EXPECT_TRUE(state().added.empty());
}

// The free space is parsed and must be one of the request's own controller;
// nothing the client names is run as given.
TEST_F(FreeSpaceCreation, FreeSpacesOfOtherControllersOrServersAndOtherUrisAreInvalidInput)
{
    const std::string own = "/servers/0/controllers/0/drivegroups/1/freespaces/1024";
    const char* const uris[] = {
        "/servers/0/controllers/1/drivegroups/1/freespaces/1024",
        "/servers/7/controllers/0/drivegroups/1/freespaces/1024",
        "/servers/0/controllers/0/drivegroups/1/freespaces/../../../configuration",
        "/servers/0/controllers/0/drivegroups/1/freespaces/1024?x=1",
        "/servers/0/controllers/0/configuration",
        "/servers/0/controllers/0/drivegroups/1",
        "/servers/0/controllers/0/drivegroups/x/freespaces/1024",
    };
    for (const char* uri : uris) {
        const Answer answer = create(prefixed(uri), vd("new", 1, "GB"));
        EXPECT_EQ(400, answer.status) << uri << ": " << text(answer.body);
        EXPECT_EQ(2u, code(answer.body)) << uri;
        EXPECT_EQ("Invalid Input", description(answer.body)) << uri;
    }
    // The right path without the URI prefix.
    const Answer bare = create(own, vd("new", 1, "GB"));
    EXPECT_EQ(400, bare.status);
    EXPECT_EQ(2u, code(bare.body));
    EXPECT_TRUE(state().added.empty());
    EXPECT_EQ(0, state().configurationReads.load());

    // Well formed and the controller's own, but no free space there.
    for (const char* missing : {"/servers/0/controllers/0/drivegroups/9/freespaces/9216"}) {
        const Answer answer = create(prefixed(missing), vd("new", 1, "GB"));
        EXPECT_EQ(400, answer.status) << missing << ": " << text(answer.body);
        EXPECT_EQ(69634u, code(answer.body)) << missing;
        EXPECT_EQ("Requested element not found in the stack. Element Details : Logical Drive",
                  description(answer.body))
            << missing;
    }
    EXPECT_TRUE(state().added.empty());
}

// Requests the records cannot hold, and the controller's limits: each
// answered before anything is sent.
TEST_F(FreeSpaceCreation, RefusalsSendNothing)
{
    struct Case {
        const char* what;
        std::function<void(FreeSpaceCreation&)> arrange;
        std::string drives;
        int status;
        std::uint64_t code;
        std::string description;
    };
    const std::string invalid = "Invalid Input";
    const std::vector<Case> cases = {
        {"a name over 15 characters", nullptr, vd("sixteen-letters!", 1, "GB"), 400, 2, invalid},
        {"an unknown size unit", nullptr, vd("a", 1, "XB"), 400, 2, invalid},
        {"a negative size", nullptr, vd("a", -1, "GB"), 400, 2, invalid},
        {"no virtual drive", nullptr, "", 400, 2, invalid},
        {"RAID 1 over 3 drives per span",
         [](FreeSpaceCreation& t) {
             t.layOut(false, LdSpec::of(1, 1, 3), {8, 9, 10});
         },
         vd("a", 1, "GB"), 400, 2, invalid},
        {"a 1 KB stripe on 4096-byte blocks rounds to 0 blocks",
         [](FreeSpaceCreation& t) {
             for (std::uint16_t d = 8; d <= 11; ++d) {
                 t.state().drives[d].blockSize = 4096;
             }
         },
         vd("a", 1, "GB", 1), 400, 2, invalid},
        {"no free target id",
         [](FreeSpaceCreation& t) {
             for (unsigned id = 3; id < 255; ++id) {
                 t.state().usedTargetIds.push_back(static_cast<std::uint8_t>(id));
             }
         },
         vd("a", 1, "GB"), 400, 2, invalid},
        {"more drives than the controller takes", [](FreeSpaceCreation& t) { t.state().maxLds = 4; },
         vd("a", 1, "GB") + "," + vd("b", 1, "GB"), 400, 32, "Error. Maximum LD's Present"},
        {"more than the hole holds", nullptr, vd("a", 3, "TB"), 400, 32,
         "Error. volume size specified is more than max Ld size allowed for this config"},
        {"two drives that fit one by one but not together", nullptr,
         vd("a", 2000, "MB") + "," + vd("b", 2000, "MB"), 400, 32,
         "Error. volume size specified is more than max Ld size allowed for this config"},
        {"manufacturing defaults unreadable",
         [](FreeSpaceCreation& t) { t.state().failures["getMfcDefaults"] = 4; }, vd("a", 1, "GB"), 408, 1,
         ""},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        const std::string space = groupFreeSpace();
        if (c.arrange) {
            c.arrange(*this);
        }
        const Answer answer = create(space, c.drives);
        EXPECT_EQ(c.status, answer.status) << c.what << ": " << text(answer.body);
        EXPECT_EQ(c.code, code(answer.body)) << c.what;
        if (!c.description.empty()) {
            EXPECT_EQ(c.description, description(answer.body)) << c.what;
        }
        EXPECT_TRUE(state().added.empty()) << c.what;
    }
}

// What the creation cannot read answers 408 without a status object, a name
// the vocabulary does not hold among it; the manufacturing defaults
// unreadable answer the whole text that refusal has always carried.
TEST_F(FreeSpaceCreation, UnreadableNamesAndDefaultsKeepTheirAnswers)
{
    const struct {
        const char* what;
        std::string drives;
    } unreadable[] = {
        {"cluster access", vd("a", 1, "GB", 64, ", \"clusterAccess\": \"BOTH\"")},
        {"read policy", vd("a", 1, "GB", 64, ", \"setting\": {\"readPolicy\": \"SOMETIMES\"}")},
    };
    for (const auto& c : unreadable) {
        const Answer answer = create(c.drives);
        EXPECT_EQ(408, answer.status) << c.what << ": " << text(answer.body);
        EXPECT_TRUE(answer.body.Empty()) << c.what << ": " << text(answer.body);
        EXPECT_TRUE(state().added.empty()) << c.what;
    }
    state().failures["getMfcDefaults"] = 4;
    const Answer answer = create(vd("a", 1, "GB"));
    EXPECT_EQ(408, answer.status) << text(answer.body);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_EQ("getLDInfoFromJson call failed", description(answer.body));
    EXPECT_EQ(
        "the controller's defaults for new virtual drives could not be read: try again; the log says more",
        reason(answer.body));
    EXPECT_TRUE(state().added.empty());
}

TEST_F(FreeSpaceCreation, TheControllerRefusingTheAddIsACommandFailure)
{
    state().failures["addConfigurationData"] = 12;
    const Answer answer = create(vd("a", 1, "GB"));
    EXPECT_EQ(500, answer.status) << text(answer.body);
    EXPECT_EQ(0x11002u, code(answer.body));
}

// The hole of the first new drive and the stripe rounding, on a RAID 5
// group of four drives of 1,000,000 blocks with drives at [0, 100,000) and
// [200,000, 300,000) (128-block stripes): holes {100,000, 99,968} (the gap
// cut to whole stripes) and {300,000, 700,000}.
TEST_F(FreeSpaceCreation, HoleChoiceAndStripeRoundingFor512And4096ByteBlocks)
{
    struct Case {
        const char* what;
        std::uint16_t blockSize;
        std::string drives;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> spans; // start, blocks per drive
    } cases[] = {
        {"a small drive takes the first hole", 512, vd("a", 10, "MB"), {{100000, 6784}}},
        // 225,000 KB: 450,000 blocks, 150,000 per drive: above the first hole.
        {"a drive above the first hole takes the next it fits",
         512,
         vd("a", 225000, "KB"),
         {{300000, 149888}}},
        {"the second drive follows the first in its hole",
         512,
         vd("a", 10, "MB") + "," + vd("b", 20, "MB", 128),
         {{100000, 6784}, {106784, 13568}}},
        // 4096-byte blocks: 10 MB is 2,560 blocks, 853 per drive; a 64 KB
        // stripe rounds to 128 / (4096 / 1024) = 32 blocks.
        {"4096-byte blocks", 4096, vd("a", 10, "MB"), {{100000, 832}}},
        {"4096-byte blocks, 8 KB stripe: 16 / 4 = 4 blocks", 4096, vd("a", 10, "MB", 8), {{100000, 852}}},
    };
    for (const Case& c : cases) {
        state().added.clear();
        for (std::uint16_t d = 8; d <= 11; ++d) {
            state().drives[d].blockSize = c.blockSize;
        }
        LdSpec low = LdSpec::of(1, 5, 4);
        LdSpec high = LdSpec::of(3, 5, 4);
        low.rlq = high.rlq = 3;
        state().configuration = ConfigBuilder(false)
                                    .array(3, 1000000, {8, 9, 10, 11})
                                    .logicalDrive(low.span(3, 0, 100000))
                                    .logicalDrive(high.span(3, 200000, 100000))
                                    .bytes();
        const Answer answer =
            create(prefixed("/servers/0/controllers/0/drivegroups/0/freespaces/0"), c.drives);
        ASSERT_EQ(201, answer.status) << c.what << ": " << text(answer.body);
        const Bytes& buffer = sent();
        ASSERT_EQ(32 + 288 + 256 * c.spans.size(), buffer.size()) << c.what;
        for (std::size_t i = 0; i < c.spans.size(); ++i) {
            const std::size_t l = 32 + 288 + 256 * i;
            EXPECT_EQ(c.spans[i].first, get(buffer, l + 0x40, 8)) << c.what << " drive " << i;
            EXPECT_EQ(c.spans[i].second, get(buffer, l + 0x48, 8)) << c.what << " drive " << i;
        }
    }
}

// The total asked for must fit the hole the first drive goes to.
TEST_F(FreeSpaceCreation, TheTotalMustFitTheChosenHole)
{
    LdSpec low = LdSpec::of(1, 5, 4);
    LdSpec high = LdSpec::of(3, 5, 4);
    state().configuration = ConfigBuilder(false)
                                .array(3, 1000000, {8, 9, 10, 11})
                                .logicalDrive(low.span(3, 0, 100000))
                                .logicalDrive(high.span(3, 200000, 100000))
                                .bytes();
    // 100 MB fits the first hole (299,904 usable blocks), 100 MB + 100 MB does not.
    const std::string space = prefixed("/servers/0/controllers/0/drivegroups/0/freespaces/0");
    Answer answer = create(space, vd("a", 100, "MB") + "," + vd("b", 100, "MB"));
    EXPECT_EQ(400, answer.status) << text(answer.body);
    EXPECT_EQ("Error. volume size specified is more than max Ld size allowed for this config",
              description(answer.body));
    EXPECT_TRUE(state().added.empty());
    answer = create(space, vd("a", 100, "MB"));
    EXPECT_EQ(201, answer.status) << text(answer.body);
}

// Blocks per member drive of a drive on an existing group: divided by the
// span count first, then by the level over the drives of a span; the two
// other creations' formulas for comparison where they differ.
TEST(FreeSpaceBlockFormula, SpansFirstThenTheLevel)
{
    using plugins::model::BlockFormula;
    struct Case {
        std::uint8_t level;
        std::uint16_t drives;
        std::size_t spans;
        double kilobytes;
        std::uint64_t existing, newGroup, freeHole;
    } cases[] = {
        {5, 4, 1, 600000, 400000, 400000, 400000},
        {6, 5, 1, 600000, 400000, 400000, 400000},
        {0, 3, 1, 600000, 400000, 400000, 400000},
        {50, 3, 2, 600000, 300000, 300000, 300000},
        // RAID 10 of 3 spans of 4: 1,000,006 blocks, the order of the divisions shows.
        {10, 4, 3, 500003, 166666, 166667, 166667},
        // Odd 1E: (B / n) * 2 against B / (n / 2).
        {17, 3, 1, 600000, 800000, 800000, 1200000},
        {23, 3, 1, 600000, 800000, 800000, 1200000},
    };
    for (const Case& c : cases) {
        plugins::model::VirtualDriveSpec drive;
        drive.sizeValue = c.kilobytes;
        drive.sizeUnit = "KB";
        plugins::model::LayoutParameters p;
        p.raidLevel = c.level;
        p.drivesPerSpan = c.drives;
        p.arrayRefs.assign(c.spans, 0);
        const std::pair<BlockFormula, std::uint64_t> formulas[] = {
            {BlockFormula::ExistingDriveGroup, c.existing},
            {BlockFormula::NewDriveGroup, c.newGroup},
            {BlockFormula::FreeHole, c.freeHole}};
        for (const auto& f : formulas) {
            p.formula = f.first;
            EXPECT_EQ(f.second, plugins::model::blocksPerMemberDrive(drive, p))
                << int(c.level) << " over " << c.drives << " x " << c.spans << ", formula " << int(f.first);
        }
    }
}

// The hole of the first new drive: hole 0 when it fits, else the first it
// fits, else the last.
TEST(FreeSpaceHoleChoice, FirstThatFitsElseTheLast)
{
    struct Case {
        std::vector<std::uint64_t> holes;
        std::uint64_t blocks;
        std::uint16_t hole;
    } cases[] = {
        {{99968, 700000}, 6784, 0},    {{99968, 700000}, 99968, 0},
        {{99968, 700000}, 149888, 1},  {{1000, 5000, 9000}, 6000, 2},
        {{1000, 5000, 9000}, 4000, 1}, {{1000, 5000, 9000}, 10000, 2},
        {{9000, 1000}, 10000, 1},      {{}, 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hole, plugins::model::chooseHole(c.holes, c.blocks)) << c.blocks;
    }
}

} // namespace
