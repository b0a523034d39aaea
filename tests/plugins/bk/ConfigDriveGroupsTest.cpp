// The drive filters, the classification groups per mixing case and the size
// split of the configuration service.

#include "ConfigJson.h"

#include "plugins/family/bk/ConfigDriveFilters.h"
#include "plugins/family/bk/ConfigDriveGroups.h"

#include "controllerlib/records/CtrlInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace plugins::bk;
using bktest::compact;
using bktest::deviceIds;
using bktest::driveList;
using bktest::DriveSpec;

// The four fields not set here keep their DriveSpec defaults: UNCONFIGURED-GOOD, usable, not
// foreign, exposed as PHYSICAL-DEVICE. A bare drive() is therefore one that
// collectConfigurableDevices accepts, as drive 1 in the first test shows.
DriveSpec drive(int id, const char* media, const char* interface, int blockSize, std::uint64_t blocks = 1000)
{
    DriveSpec spec;
    spec.deviceId = id;
    spec.media = media;
    spec.interface = interface;
    spec.blockSize = blockSize;
    spec.blocks = blocks;
    return spec;
}

// Works on its own copy and overwrites all four status fields, so an argument left out resets its
// field to the default instead of keeping what the spec held.
DriveSpec withState(DriveSpec spec, const char* state, bool usable = true, bool foreign = false,
                    const char* exposedAs = "PHYSICAL-DEVICE")
{
    spec.state = state;
    spec.usable = usable;
    spec.foreign = foreign;
    spec.exposedAs = exposedAs;
    return spec;
}

// One list goes through all three filters, which look at different fields. Drives 3 and 12 are not
// usable and so miss the first result, yet both are expected as SSD-cache candidates and 12 also
// as an NVMe one. Drive 7 is an SSD as well, but it is ONLINE and exposed as EPD, so it must
// appear in no result.
TEST(ConfigDriveFilters, UsableSsdAndNvmeFilters)
{
    const json::Object list = driveList({
        drive(1, "ROTATIONAL", "SAS", 512),                                             // usable
        withState(drive(2, "ROTATIONAL", "SAS", 512), "UNCONFIGURED-GOOD", true, true), // foreign
        withState(drive(3, "SSD", "SATA", 512), "UNCONFIGURED-GOOD", false),            // not usable
        withState(drive(4, "ROTATIONAL", "SAS", 512), "ONLINE"),                        // configured
        withState(drive(5, "ROTATIONAL", "SAS", 512), "GLOBAL-HOT-SPARE"),              // configured
        withState(drive(6, "ROTATIONAL", "SAS", 512), "DEDICATED-HOT-SPARE"),           // configured
        withState(drive(7, "SSD", "SAS", 512), "ONLINE", true, false, "EPD"),           // EPD: counts nowhere
        withState(drive(8, "ROTATIONAL", "SAS", 512), "UNCONFIGURED-BAD"),              // counts nowhere
        withState(drive(9, "ROTATIONAL", "SAS", 512), "ONLINE", false),                 // not usable
        drive(10, "SSD", "PCIe", 512),                                                  // NVMe
        drive(11, "SSD", "pcie", 4096),                                                 // other case: no NVMe
        withState(drive(12, "SSD", "PCIe", 512), "UNCONFIGURED-GOOD", false),           // NVMe, not usable
    });
    json::Array usable;
    std::uint16_t configurable = 0;
    // Counts drives 4, 5 and 6. Drive 9 is ONLINE too but not usable, so it must not raise the
    // number to 4.
    std::uint16_t configured = 0;
    collectConfigurableDevices(list, usable, configurable, configured);
    EXPECT_EQ("1,10,11", deviceIds(usable));
    EXPECT_EQ(3, configurable);
    EXPECT_EQ(3, configured);

    json::Array ssd;
    collectSSDCacheCandidates(list, ssd);
    EXPECT_EQ("3,10,11,12", deviceIds(ssd));

    json::Array nvme;
    collectNVMeCandidates(list, nvme);
    EXPECT_EQ("10,12", deviceIds(nvme));

    // An answer without "values" gives nothing.
    json::Array none;
    // Both counters still hold 3 from the first call. Clearing them makes the check below hold
    // only if the empty answer adds nothing.
    configurable = configured = 0;
    collectConfigurableDevices(json::Object(), none, configurable, configured);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(0, configurable + configured);
}

// The buffer is all zero except for the three fields that steer the grouping. The record object
// writes straight into the vector's bytes, so returning the vector returns the settings.
std::vector<std::uint8_t> mixRecord(bool ssdHddMix, bool sataSasMix, std::uint16_t sscdGB)
{
    std::vector<std::uint8_t> b(drovex::ctrlinfo::kSize, 0);
    drovex::MutableRecord r(b.data(), b.size());
    r.set(drovex::ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD, ssdHddMix ? 1 : 0);
    r.set(drovex::ctrlinfo::kPdMixSupportAllowMixInLD, sataSasMix ? 1 : 0);
    r.set(drovex::ctrlinfo::kMaxConfigurableSSCSize, sscdGB);
    return b;
}

// "id name[devices]" per group.
std::string groupsText(const json::Array& groups)
{
    std::string text;
    // Groups are printed in array order, so the expected texts also fix the order in which they
    // are built. A group without drives still shows, as "[]".
    for (const json::UnknownElement& element : groups) {
        const json::Object& group = element;
        text += (text.empty() ? "" : " ") + compact(group["groupId"]) + " " +
                static_cast<const json::String&>(group["groupName"]).Value() + "[" +
                deviceIds(group["physicalDevices"]) + "]";
    }
    return text;
}

struct MixCase {
    bool ssdHddMix;
    bool sataSasMix;
    std::uint16_t sscdGB;
    const char* expected;
};

// Drives 1 to 8 pass the usable filter. Drive 9 does not, so it can reach an SSCD group only
// through the full list, which is why buildDriveGroups gets both. Drive 8 has 520-byte blocks and
// fits neither the 512 nor the 4k groups.
TEST(ConfigDriveGroups, MembershipPerMixingCase)
{
    const json::Object list = driveList({
        drive(1, "ROTATIONAL", "SAS", 512), drive(2, "SSD", "SATA", 512), drive(3, "ROTATIONAL", "SAS", 4096),
        drive(4, "SSD", "PCIe", 512), drive(5, "SSD", "PCIe", 4096), drive(6, "ROTATIONAL", "SATA", 4096),
        drive(7, "SSD", "SAS", 4096), drive(8, "SSD", "SATA", 520),         // no block-size group
        withState(drive(9, "SSD", "SAS", 512), "UNCONFIGURED-GOOD", false), // SSD-cache only
        withState(drive(10, "ROTATIONAL", "SAS", 512), "UNCONFIGURED-GOOD", true, true), // foreign: nowhere
    });
    // Ids 1 to 8 change their meaning with the mixing flags: id 2 is "512", "SAS-512", "SSD-512"
    // or "HDD-SAS-4k". NVME keeps id 30 in each case. The SSCD groups appear only with a nonzero
    // size and stand after NVME although their ids are lower; they take 20 and 21 when both mixes
    // are allowed, 22 to 25 when neither is.
    const MixCase cases[] = {
        {true, true, 0, "1 4k[3,5,6,7] 2 512[1,2] 30 NVME[4,5]"},
        {true, true, 512, "1 4k[3,5,6,7] 2 512[1,2] 30 NVME[4,5] 20 SSCD-4k[5,7] 21 SSCD-512[2,4,9]"},
        {true, false, 0, "1 SAS-4k[3,7] 2 SAS-512[1] 3 SATA-4k[6] 4 SATA-512[2] 30 NVME[4,5]"},
        {false, true, 0, "1 HDD-4k[3,6] 2 SSD-512[2] 3 SSD-4k[7] 4 HDD-512[1] 30 NVME[4,5]"},
        {false, false, 256,
         "1 HDD-SAS-512[1] 2 HDD-SAS-4k[3] 3 HDD-SATA-4k[6] 4 HDD-SATA-512[] 5 SSD-SAS-4k[7] 6 SSD-SAS-512[] "
         "7 SSD-SATA-4k[] 8 SSD-SATA-512[2] 30 NVME[4,5] 22 SSCD-SAS-4k[7] 23 SSCD-SAS-512[9] "
         "24 SSCD-SATA-4k[] 25 SSCD-SATA-512[2]"},
    };
    for (const MixCase& c : cases) {
        // Must stay alive through the call below, because ConstRecord is built on the vector's
        // bytes.
        std::vector<std::uint8_t> record = mixRecord(c.ssdHddMix, c.sataSasMix, c.sscdGB);
        json::Array usable;
        std::uint16_t configurable = 0;
        std::uint16_t configured = 0;
        // The two counts are required by the signature and not checked here; only the usable list
        // matters.
        collectConfigurableDevices(list, usable, configurable, configured);
        json::Array groups;
        buildDriveGroups(drovex::ConstRecord(record.data(), record.size()), usable, list, groups);
        EXPECT_EQ(c.expected, groupsText(groups)) << c.ssdHddMix << c.sataSasMix << " " << c.sscdGB;
    }
}

// Empty inputs suffice, since the groups are created even without drives. compact() writes members
// in their stored order, so the texts tell "groupId first" from "physicalDevices first", which a
// lookup by name could not.
TEST(ConfigDriveGroups, MemberOrderDependsOnTheGroup)
{
    std::vector<std::uint8_t> both = mixRecord(true, true, 0);
    std::vector<std::uint8_t> none = mixRecord(false, true, 0);
    json::Array groupsBoth;
    json::Array groupsNone;
    buildDriveGroups(drovex::ConstRecord(both.data(), both.size()), json::Array(), json::Object(),
                     groupsBoth);
    buildDriveGroups(drovex::ConstRecord(none.data(), none.size()), json::Array(), json::Object(),
                     groupsNone);
    EXPECT_EQ("{\"groupId\":1,\"groupName\":\"4k\",\"physicalDevices\":[]}", compact(groupsBoth[0]));
    EXPECT_EQ("{\"groupId\":30,\"groupName\":\"NVME\",\"physicalDevices\":[]}", compact(groupsBoth[2]));
    EXPECT_EQ("{\"physicalDevices\":[],\"groupId\":1,\"groupName\":\"HDD-4k\"}", compact(groupsNone[0]));
}

// The name "g" is a marker: subgroupsText expects "UNKNOWN", so a split that carried the input
// name over would fail.
json::Array groupOf(int id, std::initializer_list<DriveSpec> drives)
{
    json::Object group;
    group["groupId"] = json::Number(id);
    group["groupName"] = json::String("g");
    group["physicalDevices"] = driveList(drives)["values"];
    json::Array groups;
    groups.Insert(group);
    return groups;
}

// "id[devices]" per subgroup.
std::string subgroupsText(const json::Array& subgroups)
{
    std::string text;
    for (const json::UnknownElement& element : subgroups) {
        const json::Object& group = element;
        // This has to be an EXPECT: a fatal ASSERT needs a function returning void and would not
        // compile here.
        EXPECT_EQ("UNKNOWN", static_cast<const json::String&>(group["groupName"]).Value());
        text += (text.empty() ? "" : " ") + compact(group["groupId"]) + "[" +
                deviceIds(group["physicalDevices"]) + "]";
    }
    return text;
}

// Drives are ordered from largest to smallest, and each is measured against the first drive of its
// run, not its neighbour. In the first case 909 x 1.1 = 999.9 would still reach the neighbour 950,
// but it misses 1000, so a new run starts. A group without drives yields no subgroup.
TEST(ConfigSizeSplit, RunsOfNearEqualSize)
{
    // Cut to 32 bits this would be 3519069872, less than big / 2 = 3907018584. The halved drive
    // would then sort first and the result would be "10[2] 11[3,1]".
    const std::uint64_t big = 7814037168ull; // 4 TB: above 32 bits
    struct Case {
        json::Array groups;
        const char* expected;
    } cases[] = {
        // 909 x 1.1 = 999.9 < 1000 ends the first run; 900 x 1.1 = 990 keeps 900 with 909.
        {groupOf(1, {drive(1, "SSD", "SAS", 512, 950), drive(2, "SSD", "SAS", 512, 1000),
                     drive(3, "SSD", "SAS", 512, 900), drive(4, "SSD", "SAS", 512, 909)}),
         "10[2,1] 11[4,3]"},
        // Exactly 1.1 times stays in the run.
        {groupOf(1, {drive(1, "SSD", "SAS", 512, 1100), drive(2, "SSD", "SAS", 512, 1000)}), "10[1,2]"},
        {groupOf(1, {drive(1, "SSD", "SAS", 512, big), drive(2, "SSD", "SAS", 512, big / 2),
                     drive(3, "SSD", "SAS", 512, big + 1)}),
         "10[3,1] 11[2]"},
        {groupOf(1, {}), ""},
        {json::Array(), ""},
    };
    for (Case& c : cases) {
        json::Array subgroups;
        splitDriveGroupsBySize(c.groups, subgroups);
        EXPECT_EQ(c.expected, subgroupsText(subgroups));
    }

    // Ids run on across groups, in input order.
    json::Array two = groupOf(1, {drive(1, "SSD", "SAS", 512, 500)});
    // Drives 1 and 2 have the same size but sit in different groups, so they must not share a
    // subgroup: they end up in 10 and 12.
    two.Insert(groupOf(2, {drive(2, "SSD", "SAS", 512, 500), drive(3, "SSD", "SAS", 512, 2000)})[0]);
    json::Array subgroups;
    splitDriveGroupsBySize(two, subgroups);
    EXPECT_EQ("10[1] 11[3] 12[2]", subgroupsText(subgroups));
}

TEST(ConfigSizeSplit, SubgroupIdsSkipTheIdsOfTheDocumentsGroups)
{
    // Twelve runs of one drive (each twice the next) in a group beside the
    // SSD-cache groups 20 and 21 and the NVMe group 30.
    json::Array groups;
    std::uint64_t size = 1000;
    json::Array runDrives;
    // Drive i + 1 gets 1000 x 2^i blocks, so the last one, drive 12, is the largest and takes the
    // first id, 10.
    for (int i = 0; i < 12; ++i, size *= 2) {
        runDrives.Insert(bktest::driveDocument(drive(i + 1, "ROTATIONAL", "SAS", 512, size)));
    }
    json::Object group;
    group["groupId"] = json::Number(1);
    group["groupName"] = json::String("4k");
    group["physicalDevices"] = runDrives;
    groups.Insert(group);
    // These groups stand behind the one being split, yet their ids must already count as taken
    // when its runs are numbered. Being empty, they add no subgroups of their own.
    for (int id : {30, 20, 21}) {
        groups.Insert(groupOf(id, {})[0]);
    }
    json::Array subgroups;
    splitDriveGroupsBySize(groups, subgroups);
    // Ids 10 to 19 go to drives 12 down to 3. The next two, 20 and 21, are taken, so drives 2 and
    // 1 get 22 and 23.
    EXPECT_EQ("10[12] 11[11] 12[10] 13[9] 14[8] 15[7] 16[6] 17[5] 18[4] 19[3] 22[2] 23[1]",
              subgroupsText(subgroups));
}

} // namespace
