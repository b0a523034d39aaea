// The settings profiles and the allowed and simple configurations of the
// configuration service.

#include "ConfigJson.h"

#include "plugins/family/bk/ConfigAllowedConfigurations.h"
#include "plugins/model/ConfigSettingsProfiles.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace plugins::bk;
using namespace plugins::model;
using bktest::compact;
using bktest::DriveSpec;
using Record = std::vector<std::uint8_t>;

// An empty list gives an empty text, which is how the write policy table writes "nothing allowed".
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ",") + name;
    }
    return text;
}

// The rows show how the flags interact. Without w1 the allowed list is just the default. With w1
// and m14 but not m12, the default is WRITE-BACK and the list is empty. ygv removes
// FORCED-WRITE-BACK from the list where m14 is off and, with m12 and w7 set, also lowers the
// default from WRITE-BACK to WRITE-THRU; the first two rows show it changing nothing once m12 and
// m14 are both on.
TEST(ConfigSettings, Profile1WritePolicyTruthTable)
{
    struct Case {
        bool w1, m12, m14, w7, ygv;
        const char* defaultName;
        const char* allowed;
    } cases[] = {
        {true, true, true, true, false, "FORCED-WRITE-BACK", "WRITE-THRU,WRITE-BACK,FORCED-WRITE-BACK"},
        {true, true, true, true, true, "FORCED-WRITE-BACK", "WRITE-THRU,WRITE-BACK,FORCED-WRITE-BACK"},
        {true, true, true, false, false, "FORCED-WRITE-BACK", "WRITE-THRU,FORCED-WRITE-BACK"},
        {true, true, false, true, false, "WRITE-BACK", "WRITE-THRU,WRITE-BACK,FORCED-WRITE-BACK"},
        {true, true, false, true, true, "WRITE-THRU", "WRITE-THRU,WRITE-BACK"},
        {true, true, false, false, false, "WRITE-THRU", "WRITE-THRU"},
        {true, false, false, true, false, "WRITE-THRU", "WRITE-THRU,WRITE-BACK,FORCED-WRITE-BACK"},
        {true, false, false, true, true, "WRITE-THRU", "WRITE-THRU,WRITE-BACK"},
        {true, false, false, false, false, "WRITE-THRU", "WRITE-THRU,FORCED-WRITE-BACK"},
        {true, false, false, false, true, "WRITE-THRU", "WRITE-THRU"},
        {true, false, true, true, false, "WRITE-BACK", ""},
        {true, false, true, false, true, "WRITE-BACK", ""},
        {false, true, true, false, false, "FORCED-WRITE-BACK", "FORCED-WRITE-BACK"},
        {false, true, false, true, false, "WRITE-BACK", "WRITE-BACK"},
        {false, true, false, false, false, "WRITE-THRU", "WRITE-THRU"},
        {false, false, true, true, false, "WRITE-THRU", "WRITE-THRU"},
        {false, false, false, true, true, "WRITE-THRU", "WRITE-THRU"},
    };
    for (const Case& c : cases) {
        WritePolicyOffer offer = profile1WritePolicy(c.w1, c.m12, c.m14, c.w7, c.ygv);
        // The five flags are printed as digits, so a failure reading 11010 points at the row with
        // w1, m12 and w7 set.
        EXPECT_EQ(c.defaultName, offer.defaultName) << c.w1 << c.m12 << c.m14 << c.w7 << c.ygv;
        EXPECT_EQ(c.allowed, joined(offer.allowed)) << c.w1 << c.m12 << c.m14 << c.w7 << c.ygv;
    }
}

// Holds the two controller records that the settings profiles are built from, both zero at the
// start. Tests set single fields through info() and defaults() and then call profiles(). Settings
// pile up within a test, since nothing clears a field between two calls.
struct Records {
    // The parentheses matter: with braces the vector would be a list of two elements instead of
    // kSize zero bytes.
    Record ctrlInfo = Record(drovex::ctrlinfo::kSize, 0);
    Record mfc = Record(drovex::mfcdefaults::kSize, 0);
    drovex::MutableRecord info() { return drovex::MutableRecord(ctrlInfo.data(), ctrlInfo.size()); }
    drovex::MutableRecord defaults() { return drovex::MutableRecord(mfc.data(), mfc.size()); }

    // Builds the profiles anew from the current bytes. An array fetched earlier does not follow
    // later changes to the records, so a test must call this again after setting a field.
    json::Array profiles(bool ygv = false) const
    {
        plugins::model::VirtualDrivePropertyMapper mapper("BK");
        json::Array settings;
        buildSettingsProfiles(drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()),
                              drovex::ConstRecord(mfc.data(), mfc.size()), mapper, ygv, settings);
        return settings;
    }
};

// The index is the position in the array, not the settingId: index 1 holds the profile with
// settingId 2.
std::string member(const json::Array& profiles, std::size_t index, const char* name)
{
    return compact(static_cast<const json::Object&>(profiles[index])[name]);
}

TEST(ConfigSettings, StripeSizeLists)
{
    Records r;
    // A stripe code n stands for 2^(n-1) KB. Codes 3 to 11 therefore give the nine sizes from 4 KB
    // to 1024 KB, the last written as 1 MB, and the default code 8 gives 128 KB.
    r.info().set(drovex::ctrlinfo::kStripeSizeOperationsMin, 3);
    r.info().set(drovex::ctrlinfo::kStripeSizeOperationsMax, 11);
    r.defaults().set(drovex::mfcdefaults::kStripeSize, 8);
    json::Array profiles = r.profiles();
    ASSERT_EQ(3u, profiles.Size());
    const std::string allowed =
        "[{\"value\":4,\"unit\":\"KB\"},{\"value\":8,\"unit\":\"KB\"},{\"value\":16,\"unit\":"
        "\"KB\"},{\"value\":32,\"unit\":\"KB\"},{\"value\":64,\"unit\":\"KB\"},{\"value\":128,"
        "\"unit\":\"KB\"},{\"value\":256,\"unit\":\"KB\"},{\"value\":512,\"unit\":\"KB\"},{"
        "\"value\":1,\"unit\":\"MB\"}]";
    EXPECT_EQ("{\"default\":{\"value\":128,\"unit\":\"KB\"},\"allowed\":" + allowed + "}",
              member(profiles, 0, "stripeSize"));
    // The last profile has 256 KB as its default although the record still says code 8, so this
    // value does not come from the stripe size field.
    EXPECT_EQ("{\"default\":{\"value\":256,\"unit\":\"KB\"},\"allowed\":" + allowed + "}",
              member(profiles, 2, "stripeSize"));

    // The largest code 255 ends the list (codes of 17 and more have size 0).
    r.info().set(drovex::ctrlinfo::kStripeSizeOperationsMin, 250);
    // Codes 250 to 255 make six entries. The upper end is the delicate part: an 8-bit counter
    // tested with <= 255 would wrap to 0 and never finish.
    r.info().set(drovex::ctrlinfo::kStripeSizeOperationsMax, 255);
    // Kept in a variable because the reference on the next line points into it; a temporary array
    // would be gone by the time the list is counted.
    const json::Array wideProfiles = r.profiles();
    const json::Object& wide = static_cast<const json::Object&>(wideProfiles[0])["stripeSize"];
    EXPECT_EQ(6u, static_cast<const json::Array&>(wide["allowed"]).Size());

    // Smallest above largest: the default alone.
    r.info().set(drovex::ctrlinfo::kStripeSizeOperationsMin, 9);
    // With 9 above 7 the range is empty, and the "allowed" member is then absent altogether, not
    // an empty array.
    r.info().set(drovex::ctrlinfo::kStripeSizeOperationsMax, 7);
    EXPECT_EQ("{\"default\":{\"value\":128,\"unit\":\"KB\"}}", member(r.profiles(), 0, "stripeSize"));

    // Software RAID: 64 KB only, in every profile.
    json::Array ygv = r.profiles(true);
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_EQ("{\"default\":{\"value\":64,\"unit\":\"KB\"},\"allowed\":[{\"value\":64,\"unit\":\"KB\"}]}",
                  member(ygv, p, "stripeSize"));
    }
}

// The records change step by step, and each step builds on the one before. The default and the
// allowed list are worked out separately: without cache memory READ-AHEAD stays the default from
// the record while only NO-READ-AHEAD is allowed.
TEST(ConfigSettings, CacheSecurityAndProfileDifferences)
{
    Records r;
    r.defaults().set(drovex::mfcdefaults::kReadAhead, 2);
    r.defaults().set(drovex::mfcdefaults::kCachedIo, 1);
    // No cache memory.
    json::Array noCache = r.profiles();
    EXPECT_EQ("{\"default\":\"READ-AHEAD\",\"allowed\":[\"NO-READ-AHEAD\"]}",
              member(noCache, 0, "readPolicy"));
    EXPECT_EQ("{\"default\":\"READ-AHEAD\",\"allowed\":[\"NO-READ-AHEAD\"]}",
              member(noCache, 1, "readPolicy"));
    // The last profile offers READ-AHEAD even without cache memory, unlike the other two.
    EXPECT_EQ("{\"default\":\"READ-AHEAD\",\"allowed\":[\"NO-READ-AHEAD\",\"READ-AHEAD\"]}",
              member(noCache, 2, "readPolicy"));
    EXPECT_EQ("{\"default\":\"CACHED-IO\",\"allowed\":[\"DIRECT-IO\"]}", member(noCache, 0, "ioCachePolicy"));
    // This profile has DIRECT-IO as its default although the record asks for cached I/O.
    EXPECT_EQ("{\"default\":\"DIRECT-IO\",\"allowed\":[\"DIRECT-IO\"]}", member(noCache, 1, "ioCachePolicy"));

    // A nonzero memory size is what adds CACHED-IO to the allowed list of the first profile. The
    // software RAID flag holds it back again, as the second check below shows.
    r.info().set(drovex::ctrlinfo::kMemorySize, 4096);
    json::Array cache = r.profiles();
    EXPECT_EQ("{\"default\":\"CACHED-IO\",\"allowed\":[\"DIRECT-IO\",\"CACHED-IO\"]}",
              member(cache, 0, "ioCachePolicy"));
    EXPECT_EQ("{\"default\":\"CACHED-IO\",\"allowed\":[\"DIRECT-IO\"]}",
              member(r.profiles(true), 0, "ioCachePolicy"));

    // Encryption: the lock key assigned and not failed.
    EXPECT_EQ("{\"default\":\"NONE\",\"allowed\":[\"NONE\"]}", member(cache, 0, "encryption"));
    r.info().set(drovex::ctrlinfo::kAdapterStatusLockKeyAssigned, 1);
    EXPECT_EQ("{\"default\":\"NONE\",\"allowed\":[\"NONE\",\"FDE\"]}", member(r.profiles(), 0, "encryption"));
    // The assigned flag is still set from the step before, so this shows that a failed key alone
    // takes FDE away again.
    r.info().set(drovex::ctrlinfo::kAdapterStatusLockKeyFailed, 1);
    EXPECT_EQ("{\"default\":\"NONE\",\"allowed\":[\"NONE\"]}", member(r.profiles(), 0, "encryption"));

    // SSD-cache write policies by logical-drive operations bit 15.
    EXPECT_EQ("{\"default\":\"WRITE-THRU\",\"allowed\":[\"WRITE-THRU\"]}", member(cache, 1, "writePolicy"));
    // The array "cache" was built before the write-back bit is set below, so it still shows the
    // state without it.
    EXPECT_EQ("{\"default\":\"WRITE-THRU\",\"allowed\":[\"WRITE-THRU\"]}", member(cache, 2, "writePolicy"));
    // Both SSD-cache profiles gain WRITE-BACK, but in different ways: the middle one keeps
    // WRITE-THRU as its default, while the last one switches its default and lists WRITE-BACK
    // first.
    r.info().set(drovex::ctrlinfo::kLdOperationsSupportSSCWriteBack, 1);
    json::Array writeBack = r.profiles();
    EXPECT_EQ("{\"default\":\"WRITE-THRU\",\"allowed\":[\"WRITE-THRU\",\"WRITE-BACK\"]}",
              member(writeBack, 1, "writePolicy"));
    EXPECT_EQ("{\"default\":\"WRITE-BACK\",\"allowed\":[\"WRITE-BACK\",\"WRITE-THRU\"]}",
              member(writeBack, 2, "writePolicy"));
}

// Member order is part of the expected output, so the names are collected by walking the profile
// instead of looking them up. Apart from the memory size the records are zero, so the values below
// are what the middle profile shows for unset fields.
TEST(ConfigSettings, ProfileMembersInOrder)
{
    Records r;
    r.info().set(drovex::ctrlinfo::kMemorySize, 1024);
    json::Array profiles = r.profiles();
    const json::Object& profile = profiles[1];
    std::string names;
    for (const auto& m : profile) {
        // Each name is followed by a blank, hence the one at the end of the expected text.
        names += m.name + " ";
    }
    EXPECT_EQ(
        "settingId stripeSize initialization encryption protection readPolicy writePolicy ioCachePolicy "
        "diskCachePolicy accessPolicy clusterAccess emulation powerSavingPolicy ",
        names);
    EXPECT_EQ("2", member(profiles, 1, "settingId"));
    EXPECT_EQ("{\"default\":\"NONE\",\"allowed\":[\"NONE\",\"FAST\",\"FULL\"]}",
              member(profiles, 1, "initialization"));
    EXPECT_EQ("{\"default\":\"NONE\",\"allowed\":[\"NONE\",\"TYPE2\"]}", member(profiles, 1, "protection"));
    EXPECT_EQ("{\"default\":\"DISABLED\",\"allowed\":[\"UNCHANGED\",\"ENABLED\",\"DISABLED\"]}",
              member(profiles, 1, "diskCachePolicy"));
    EXPECT_EQ("{\"default\":\"READ-WRITE\",\"allowed\":[\"READ-WRITE\",\"READ-ONLY\"]}",
              member(profiles, 1, "accessPolicy"));
    EXPECT_EQ("{\"default\":\"SHARED\",\"allowed\":[\"SHARED\",\"EXCLUSIVE\"]}",
              member(profiles, 1, "clusterAccess"));
    EXPECT_EQ("{\"default\":\"DEFAULT\",\"allowed\":[\"DEFAULT\",\"DISABLED\",\"ENABLED\",\"FORCED-512e\"]}",
              member(profiles, 1, "emulation"));
    EXPECT_EQ("{\"default\":[\"DEFAULT\"],\"allowed\":[\"DEFAULT\",\"AUTO\",\"MAX\",\"NO-CACHE\",\"T10\","
              "\"NONE\"]}",
              member(profiles, 1, "powerSavingPolicy"));
}

// --- allowed and simple configurations ---

json::Object group(int id, const char* name, std::size_t drives, std::uint64_t blocks = 4194304)
{
    json::Array members;
    for (std::size_t i = 0; i < drives; ++i) {
        DriveSpec spec;
        spec.deviceId = static_cast<int>(i);
        spec.blocks = blocks;
        members.Insert(bktest::driveDocument(spec));
    }
    json::Object g;
    g["groupId"] = json::Number(id);
    g["groupName"] = json::String(name);
    g["physicalDevices"] = members;
    return g;
}

json::Array array(std::initializer_list<json::Object> objects)
{
    json::Array a;
    for (const json::Object& o : objects) {
        a.Insert(o);
    }
    return a;
}

// A level is paired with a group once the group has the level's minimum number of drives. Group 1
// with two drives gets level 0 but not level 3, which needs three; the empty NVME group gets
// nothing. Group 21 is offered only the levels in sscdRaidIds, and of those 23 fails for want of a
// third drive.
TEST(ConfigAllowed, OrdinaryGroupsThenSscdGroupsWithTheirProfile)
{
    RaidLevelOffer offer;
    offer.minimumDrives = {{0, 1}, {3, 3}, {20, 1}, {21, 2}, {23, 3}};
    offer.sscdRaidIds = {20, 21, 23};
    const json::Array groups =
        array({group(1, "4k", 2), group(2, "512", 3), group(30, "NVME", 0), group(21, "SSCD-512", 2)});
    struct Case {
        // Changes a single value: the settingId of level 21 is 3 when this is true and 2
        // otherwise. Level 20 has 2 either way. In these rows 21 is both a raidId and a groupId;
        // the two numberings are unrelated.
        bool t;
        const char* expected;
    } cases[] = {
        {true, "[{\"raidId\":0,\"groupId\":1,\"settingId\":1},{\"raidId\":0,\"groupId\":2,\"settingId\":1},"
               "{\"raidId\":3,\"groupId\":2,\"settingId\":1},{\"raidId\":20,\"groupId\":21,\"settingId\":2},"
               "{\"raidId\":21,\"groupId\":21,\"settingId\":3}]"},
        {false, "[{\"raidId\":0,\"groupId\":1,\"settingId\":1},{\"raidId\":0,\"groupId\":2,\"settingId\":1},"
                "{\"raidId\":3,\"groupId\":2,\"settingId\":1},{\"raidId\":20,\"groupId\":21,\"settingId\":2},"
                "{\"raidId\":21,\"groupId\":21,\"settingId\":2}]"},
    };
    for (const Case& c : cases) {
        json::Array allowed;
        buildAllowedConfigurations(offer, groups, c.t, allowed);
        EXPECT_EQ(c.expected, compact(allowed)) << c.t;
    }
    // Without listed SSD-cache levels only profile 1 is named.
    offer.sscdRaidIds.clear();
    json::Array allowed;
    buildAllowedConfigurations(offer, groups, true, allowed);
    EXPECT_EQ(3u, allowed.Size());
}

// "k:[m/size/spare ...]" per option.
std::string optionsText(const json::Array& options)
{
    std::string text;
    for (const json::UnknownElement& element : options) {
        const json::Object& option = element;
        const json::Array& sizes = option["possibleSize"];
        const json::Array& spares = option["isSpareAllowed"];
        const json::Array& counts = option["physicalDevicePerDriveGroup"];
        text += (text.empty() ? "" : " ") + compact(option["virtualDriveCount"]) + ":";
        // The three arrays run in parallel: position j of each describes the same choice.
        // "3/2GB/s;" is three drives per group, 2 GB in size, spare allowed.
        for (std::size_t j = 0; j < counts.Size(); ++j) {
            const json::Object& size = sizes[j];
            text += compact(counts[j]) + "/" + compact(size["value"]) +
                    static_cast<const json::String&>(size["unit"]).Value() + "/" +
                    (static_cast<const json::Boolean&>(spares[j]).Value() ? "s" : "-") + ";";
        }
    }
    return text;
}

// For v virtual drives the drives per group run from the minimum up to count / v, rounded down.
// Seven drives with a minimum of 3 give 3 to 7 for one virtual drive and just 3 for two. The size
// is (m - parity) x drive size, so RAID 5 on four drives has 3 GB. Mirrors use even counts only
// and half of the capacity.
TEST(ConfigAllowed, SimpleOptionsOfStripedAndMirroredLevels)
{
    // 2097152 blocks of 512 bytes. The odd 1537 blocks of the last row make 768.5 KB, which shows
    // that the size is not rounded to whole units.
    const double oneGB = 2097152; // blocks
    struct Case {
        const char* what;
        // Striped and mirrored levels go through functions with different parameters, so each row
        // brings its own call. The captured reference to oneGB is valid because the calls run
        // inside this test.
        std::function<void(json::Array&)> run;
        const char* expected;
    } cases[] = {
        {"RAID 5, 7 drives", [&](json::Array& o) { populateSimpleConfigOptions(7, oneGB, o, 3, 1, false); },
         "1:3/2GB/s;4/3GB/s;5/4GB/s;6/5GB/s;7/6GB/-; 2:3/2GB/-;"},
        {"RAID 5, software RAID",
         [&](json::Array& o) { populateSimpleConfigOptions(7, oneGB, o, 3, 1, true); },
         "1:3/2GB/-;4/3GB/-;5/4GB/-;6/5GB/-;7/6GB/-; 2:3/2GB/-;"},
        {"RAID 6, 6 drives", [&](json::Array& o) { populateSimpleConfigOptions(6, oneGB, o, 3, 2, false); },
         "1:3/1GB/s;4/2GB/s;5/3GB/s;6/4GB/-; 2:3/1GB/-;"},
        {"RAID 0, 3 drives", [&](json::Array& o) { populateSimpleConfigOptions(3, oneGB, o, 1, 0, false); },
         "1:1/1GB/-;2/2GB/-;3/3GB/-; 2:1/1GB/-; 3:1/1GB/-;"},
        {"RAID 1, 5 drives",
         [&](json::Array& o) { populateMirrorSimpleConfigOptions(5, oneGB, o, 2, true, true, false); },
         "1:2/1GB/s;4/2GB/s; 2:2/1GB/s;"},
        {"RAID 1, 4 drives",
         [&](json::Array& o) { populateMirrorSimpleConfigOptions(4, oneGB, o, 2, true, true, false); },
         "1:2/1GB/s;4/2GB/-; 2:2/1GB/-;"},
        {"RAID 1, software RAID",
         [&](json::Array& o) { populateMirrorSimpleConfigOptions(5, oneGB, o, 2, true, true, true); },
         "1:2/1GB/-;4/2GB/-; 2:2/1GB/-;"},
        {"fraction kept", [&](json::Array& o) { populateSimpleConfigOptions(1, 1537, o, 1, 0, false); },
         "1:1/768.5KB/-;"},
    };
    for (const Case& c : cases) {
        json::Array options;
        c.run(options);
        EXPECT_EQ(c.expected, optionsText(options)) << c.what;
    }

    // More than 64 drives: 64 options at most.
    json::Array many;
    // With a minimum of one drive, 100 drives would give 100 options, one for each virtual drive
    // count, if there were no limit.
    populateSimpleConfigOptions(100, oneGB, many, 1, 0, false);
    EXPECT_EQ(64u, many.Size());
    // The member order of an option.
    json::Array one;
    populateSimpleConfigOptions(1, oneGB, one, 1, 0, false);
    EXPECT_EQ("[{\"virtualDriveCount\":1,\"possibleSize\":[{\"value\":1,\"unit\":\"GB\"}],\"isSpareAllowed\":"
              "[false],"
              "\"physicalDevicePerDriveGroup\":[1]}]",
              compact(one));
}

// Fields left at zero count as a maximum of zero, so a test has to name a maximum for each level
// it wants offered.
Record maximaRecord(std::size_t raid0, std::size_t raid1E, std::size_t raid5, std::size_t raid6)
{
    Record b(drovex::ctrlinfo::kSize, 0);
    drovex::MutableRecord r(b.data(), b.size());
    r.set(drovex::ctrlinfo::kRaid0Max, raid0);
    r.set(drovex::ctrlinfo::kRaid1EMax, raid1E);
    r.set(drovex::ctrlinfo::kRaid5Max, raid5);
    r.set(drovex::ctrlinfo::kRaid6Max, raid6);
    return b;
}

// The drive count is first cut to the level's maximum, then the options are built from what is
// left. Subgroup 10 has three drives, but RAID 0 is limited to 2 here, so it gets the same options
// as the two-drive subgroup 11. RAID 5 and 6 need three drives and thus skip subgroup 11. Results
// are ordered by level, then by subgroup.
TEST(ConfigAllowed, SimpleConfigurationsPerLevelAndSubgroup)
{
    // raidId is an internal number and not the level: 3 means RAID 5 and 7 means RAID 10. The
    // expected text below uses these ids.
    const json::Array levels =
        bktest::parseValue("[{\"raidId\":0,\"raidLevel\":\"0\"},{\"raidId\":2,\"raidLevel\":\"1\"},{"
                           "\"raidId\":3,\"raidLevel\":\"5\"},"
                           "{\"raidId\":4,\"raidLevel\":\"6\"},{\"raidId\":7,\"raidLevel\":\"10\"},{"
                           "\"raidId\":20,\"raidLevel\":\"0\"}]");
    RaidLevelOffer offer;
    offer.minimumDrives = {{0, 1}, {2, 2}, {3, 3}, {4, 3}, {7, 2}, {20, 1}};
    offer.sscdRaidIds = {20};
    // Subgroup 12 matches subgroup 10 in drive count and size and differs only in id and name, so
    // it is the SSCD name that excludes it. Subgroup 13 has enough drives, but their size is 0.
    const json::Array subgroups = array({group(10, "UNKNOWN", 3), group(11, "UNKNOWN", 2),
                                         group(12, "SSCD-x", 3), group(13, "UNKNOWN", 4, 0)});
    // RAID 1 takes its maximum from the RAID 1E word: 2 here.
    Record record = maximaRecord(2, 2, 3, 3);
    json::Array simple;
    buildAllowedSimpleConfigurations(offer, levels, subgroups,
                                     drovex::ConstRecord(record.data(), record.size()), false, simple);
    std::string text;
    for (const json::UnknownElement& element : simple) {
        const json::Object& entry = element;
        // Checks that "options" is the first member of each entry; reading by name below would not
        // notice a change of order.
        EXPECT_EQ("options", entry.begin()->name);
        text += compact(entry["raidId"]) + "@" + compact(entry["groupId"]) + "=" +
                optionsText(entry["options"]) + " | ";
    }
    // Subgroup 12 (SSCD), 13 (size 0), RAID 10 and the SSD-cache level offer nothing.
    EXPECT_EQ("0@10=1:1/2GB/-;2/4GB/-; 2:1/2GB/-; | 0@11=1:1/2GB/-;2/4GB/-; 2:1/2GB/-; | 2@10=1:2/2GB/-; | "
              "2@11=1:2/2GB/-; | 3@10=1:3/4GB/-; | 4@10=1:3/2GB/-; | ",
              text);
}

// 257 is chosen because it becomes 1 when cut to 8 bits. A narrow counter would then yield a
// single option with one entry instead of 64 options.
TEST(ConfigAllowed, GroupsOfMoreThan255DrivesAreOffered)
{
    const json::Array levels = bktest::parseValue("[{\"raidId\":0,\"raidLevel\":\"0\"}]");
    RaidLevelOffer offer;
    offer.minimumDrives = {{0, 1}};
    // The maximum lies above 257, so it does not cut the drive count.
    Record record = maximaRecord(300, 0, 0, 0);
    json::Array simple;
    buildAllowedSimpleConfigurations(offer, levels, array({group(10, "UNKNOWN", 257)}),
                                     drovex::ConstRecord(record.data(), record.size()), false, simple);
    // Has to stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(1u, simple.Size());
    const json::Object& entry = simple[0];
    const json::Array& options = entry["options"];
    ASSERT_EQ(64u, options.Size());
    const json::Object& first = options[0];
    // One virtual drive may use from 1 to 257 drives, one entry for each count. The limit of 64
    // applies to the options, not to the entries inside them.
    EXPECT_EQ(257u, static_cast<const json::Array&>(first["physicalDevicePerDriveGroup"]).Size());
}

} // namespace
